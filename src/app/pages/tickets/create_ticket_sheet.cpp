/*
 * Builds a bottom sheet form with a title field, a multi-line description and a submit button.
 * Each field gets a counter kept by a CharacterLimit. submit validates the trimmed text and calls
 * the panel adapter's createTicket asynchronously. It closes with kCreated on success and shows an
 * error toast on failure. The m_submitting flag and the button's busy state block a second send
 * while one is in flight. Colours come from the theme and are reapplied on palette changes.
 */
#include "pages/tickets/create_ticket_sheet.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/tickets/character_limit.h"
#include "pages/tickets/ticket_format.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// The description box is sized to show this many lines before it scrolls.
constexpr int kVisibleDescriptionLines = 4;

TextLabel* fieldCaption(const QString& text, QWidget* parent) {
    auto* label = new TextLabel(text, parent);
    label->setFont(Theme::font(14, QFont::DemiBold));
    return label;
}

TextLabel* counter(QWidget* parent) {
    // Created with no text; the CharacterLimit attached later writes "n/limit" into it at once.
    auto* label = new TextLabel({}, parent);
    label->setFont(Theme::font(12));
    label->setAlignment(Qt::AlignRight);
    return label;
}

}  // namespace

CreateTicketSheet::CreateTicketSheet(QWidget* anchor, AppContainer& container)
    : BottomSheet(anchor, QStringLiteral("提交工单")), m_container(container) {
    setObjectName(QStringLiteral("createTicketSheet"));
    setMaxHeightFraction(0.9);
    setContent(buildForm());
}

QWidget* CreateTicketSheet::buildForm() {
    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_captions.append(fieldCaption(QStringLiteral("问题标题"), form));
    column->addWidget(m_captions.last());
    m_title = new TextField(QStringLiteral("请简要描述您的问题"), form);
    m_title->lineEdit()->setAccessibleName(QStringLiteral("问题标题"));
    column->addWidget(m_title);
    m_titleCounter = counter(form);
    column->addWidget(m_titleCounter);
    // The limiter is parented to the line edit, which owns and deletes it, so the pointer is not
    // kept.
    new CharacterLimit(m_title->lineEdit(), kTitleLimit, m_titleCounter);

    m_captions.append(fieldCaption(QStringLiteral("详细描述"), form));
    column->addWidget(m_captions.last());
    m_description = new QPlainTextEdit(form);
    m_description->setObjectName(QStringLiteral("ticketDescription"));
    m_description->setAccessibleName(QStringLiteral("详细描述"));
    m_description->setPlaceholderText(QStringLiteral("请详细描述问题，包括出现时间等信息"));
    m_description->setTabChangesFocus(true);
    m_description->setFont(Theme::font(14));
    const int lineHeight = QFontMetrics(m_description->font()).lineSpacing();
    // The height is four line spacings plus 22 px for the stylesheet's padding and border. With a
    // line spacing of 20 that is 102 px.
    m_description->setFixedHeight(lineHeight * kVisibleDescriptionLines + 22);
    column->addWidget(m_description);
    m_descriptionCounter = counter(form);
    column->addWidget(m_descriptionCounter);
    new CharacterLimit(m_description, kDescriptionLimit, m_descriptionCounter);

    column->addSpacing(8);
    m_submit = new Button(QStringLiteral("提交"), ButtonVariant::filled, form);
    m_submit->setAccessibleName(QStringLiteral("提交"));
    m_submit->setFixedHeight(48);
    column->addWidget(m_submit);

    // The keyboard's action on the title moves on to the description.
    connect(m_title, &TextField::returnPressed, this, [this] { m_description->setFocus(); });
    // The returned coroutine task is dropped; submit guards itself against overlapping runs.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    refreshColors();
    return form;
}

void CreateTicketSheet::changeEvent(QEvent* event) {
    BottomSheet::changeEvent(event);
    // A palette change can arrive before buildForm has created the widgets. m_submit is assigned
    // after the others, so once it is set refreshColors can touch them all.
    if (event->type() == QEvent::PaletteChange && m_submit != nullptr) {
        refreshColors();
    }
}

void CreateTicketSheet::refreshColors() {
    const ColorScheme& s = Theme::colors();
    for (QLabel* label : m_captions) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    }
    for (QLabel* label : {m_titleCounter, m_descriptionCounter}) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
    m_description->setStyleSheet(
        QStringLiteral("QPlainTextEdit { color: %1; background: transparent; border: 1px solid "
                       "%2; border-radius: 12px; padding: 6px; }")
            .arg(cssColor(s.onSurface), cssColor(s.outline)));
}

QCoro::Task<> CreateTicketSheet::submit() {
    // A second click while a send is pending, or a click after the sheet began closing, does
    // nothing.
    if (m_submitting || isClosing()) {
        co_return;
    }
    const QString title = m_title->text().trimmed();
    const QString description = m_description->toPlainText().trimmed();
    // Both fields are checked after trimming, so whitespace alone counts as empty and nothing is
    // sent.
    if (title.isEmpty() || description.isEmpty()) {
        Toast::show(this, QStringLiteral("请填写标题和内容"));
        co_return;
    }
    // The sheet may be destroyed during the await; self turns null then, and no member is touched.
    const QPointer<CreateTicketSheet> self(this);
    // Holding the shared pointer keeps the adapter alive for the whole await.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    setSubmitting(true);
    try {
        co_await adapter->createTicket(title, description);
    } catch (...) {
        // Short-circuit order matters: isClosing is only called when self shows the object still
        // exists.
        if (!self || isClosing()) {
            co_return;
        }
        // Busy is cleared only on this path, so the typed text stays for another try.
        setSubmitting(false);
        Toast::showError(this, ticketErrorText(std::current_exception()));
        co_return;
    }
    if (self && !isClosing()) {
        closeWithResult(kCreated);
    }
}

void CreateTicketSheet::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_submit->setBusy(submitting);
}

}  // namespace veyra
