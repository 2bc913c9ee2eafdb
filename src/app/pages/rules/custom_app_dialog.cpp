/*
 * Builds a modal card for creating a custom application route from a name, an icon colour taken
 * from customAppPalette(), free-text domains and a proxy or direct action. The overlay is made
 * non-dismissible, so it closes through its buttons. submit() gathers the fields into a
 * CustomAppInput and lets buildCustomRoute decide whether a route results. It refuses the route
 * with a toast if any of its domains is invalid. Otherwise it adds the route through the notifier
 * and closes with result 1. panelGeometry centres the card and slides it by the open progress.
 */
#include "pages/rules/custom_app_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/icons.h"
#include "components/switch_row.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/rules/custom_app_route.h"
#include "providers/app_presets.h"
#include "providers/rules_notifiers.h"

namespace veyra {

namespace {

constexpr int kCustomAppDialogMaxWidth = 440;
constexpr int kCustomAppDialogSideMargin = 28;

// One palette colour: ringed and checked when selected.
class ColorDot : public QAbstractButton {
public:
    // The dots are checkable, auto-exclusive and share the panel as parent, so they act as one
    // radio group: checking one unchecks the others.
    ColorDot(QColor color, int index, QWidget* parent) : QAbstractButton(parent), m_color(color) {
        setCheckable(true);
        setAutoExclusive(true);
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        // Accessible names count from 1, so the dot at index 0 is "图标颜色 1".
        setAccessibleName(QStringLiteral("图标颜色 %1").arg(index + 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1 px inset keeps the whole 2 px ring inside the widget.
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isChecked()) {
            painter.setPen(QPen(m_color, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(area);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // The fill sits 4 px inside the ring's path. On the 32 px dot the ring path is 30 px
        // across and the fill 22 px.
        painter.drawEllipse(area.adjusted(4, 4, -4, -4));
        if (isChecked()) {
            // The 16 px check mark is drawn at the centre minus half its size.
            painter.drawPixmap(
                area.center() - QPointF(8, 8),
                Icons::pixmap(QStringLiteral("check"), Qt::white, 16, devicePixelRatioF()));
        }
    }

private:
    QColor m_color;
};

TextLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new TextLabel(text, parent);
    label->setFont(Theme::font(13, QFont::DemiBold));
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
    return label;
}

}  // namespace

CustomAppDialog::CustomAppDialog(QWidget* anchor, AppRoutesNotifier& routes)
    : ModalOverlay(anchor, new Card(CardStyle::elevated, anchor))
    , m_routes(routes)
    , m_name(new TextField(QStringLiteral("例：公司内网")))
    , m_domains(new QPlainTextEdit())
    , m_proxy(new RadioRow(QStringLiteral("代理")))
    , m_direct(new RadioRow(QStringLiteral("直连")))
    , m_add(new Button(QStringLiteral("添加"), ButtonVariant::filled))
    , m_cancel(new Button(QStringLiteral("取消"), ButtonVariant::text)) {
    const ColorScheme& s = Theme::colors();
    // The cast holds because the panel is the Card passed to ModalOverlay above.
    static_cast<Card*>(panel())->setCornerRadius(28);
    static_cast<Card*>(panel())->setBackgroundColor(s.surfaceContainerHigh);
    setDismissible(false);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(28, 24, 28, 20);
    column->setSpacing(8);
    auto* title = new TextLabel(QStringLiteral("添加自定义应用"), panel());
    title->setFont(Theme::font(20, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    column->addWidget(title);
    column->addSpacing(6);

    column->addWidget(fieldLabel(QStringLiteral("应用名称"), panel()));
    m_name->lineEdit()->setAccessibleName(QStringLiteral("应用名称"));
    column->addWidget(m_name);

    column->addWidget(fieldLabel(QStringLiteral("图标颜色"), panel()));
    auto* colors = new QHBoxLayout();
    colors->setSpacing(6);
    const QList<quint32>& palette = customAppPalette();
    for (int i = 0; i < palette.size(); ++i) {
        auto* dot = new ColorDot(QColor::fromRgba(palette[i]), i, panel());
        // The first colour starts checked, and auto-exclusive dots cannot all be unchecked by a
        // click.
        dot->setChecked(i == 0);
        m_colors.append(dot);
        colors->addWidget(dot);
    }
    colors->addStretch(1);
    column->addLayout(colors);

    column->addWidget(fieldLabel(QStringLiteral("域名列表"), panel()));
    m_domains->setAccessibleName(QStringLiteral("域名列表"));
    m_domains->setPlaceholderText(QStringLiteral("每行或逗号分隔\nexample.com\napi.example.com"));
    m_domains->setFixedHeight(96);
    m_domains->setFont(Theme::font(14));
    m_domains->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; background: transparent; border: 1px solid "
                       "%2; border-radius: 12px; padding: 6px; }")
            .arg(cssColor(s.onSurface), cssColor(s.outline)));
    column->addWidget(m_domains);

    column->addWidget(fieldLabel(QStringLiteral("路由动作"), panel()));
    auto* actions = new QWidget(panel());
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_proxy->setParent(actions);
    m_direct->setParent(actions);
    // Proxy starts checked. submit() reads only the direct row, so every other state means proxy.
    m_proxy->setChecked(true);
    actionRow->addWidget(m_proxy, 1);
    actionRow->addWidget(m_direct, 1);
    column->addWidget(actions);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    column->addSpacing(4);
    column->addLayout(buttons);

    connect(m_cancel, &Button::clicked, this, [this] { closeWithResult(kDismissed); });
    connect(m_add, &Button::clicked, this, &CustomAppDialog::submit);
}

// Returns the first checked dot, or 0 when none is checked, for example with an empty palette.
int CustomAppDialog::selectedColorIndex() const {
    for (int i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i]->isChecked()) {
            return i;
        }
    }
    return 0;
}

void CustomAppDialog::submit() {
    if (isClosing()) {
        return;
    }
    CustomAppInput input;
    input.name = m_name->text();
    input.domainText = m_domains->toPlainText();
    // QList::value returns a default-constructed colour instead of failing when the index is out
    // of range.
    input.color = customAppPalette().value(selectedColorIndex());
    input.action = m_direct->isChecked() ? AppRoute::actionDirect() : AppRoute::actionProxy();
    input.nowMs = QDateTime::currentMSecsSinceEpoch();
    const std::optional<AppRoute> route = buildCustomRoute(input);
    if (!route) {
        // When buildCustomRoute yields no route, the dialog stays open and no message is shown
        // here.
        return;
    }
    // The check runs on the domains parsed into the route, and every invalid one is listed, joined
    // by "、".
    const QStringList invalid = invalidDomains(route->domains);
    if (!invalid.isEmpty()) {
        Toast::showError(this, QStringLiteral("无效的域名：") + invalid.join(QStringLiteral("、")));
        return;
    }
    m_routes.add(*route);
    closeWithResult(1);
}

QRect CustomAppDialog::panelGeometry(qreal progress) const {
    // The width is capped at 440 and keeps 28 px on each side: a 400 px overlay gives a 344 px
    // card.
    const int width =
        qMin(kCustomAppDialogMaxWidth, this->width() - 2 * kCustomAppDialogSideMargin);
    const int height = qMin(panel()->layout()->sizeHint().height(), this->height() - 24);
    // At progress 0 the card sits 16 px below centre; at progress 1 it is exactly centred.
    const int lift = int((1.0 - progress) * 16);
    return {(this->width() - width) / 2, (this->height() - height) / 2 + lift, width, height};
}

}  // namespace veyra
