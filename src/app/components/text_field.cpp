/*
 * Builds a text input from a self-painted frame that holds an optional icon, a borderless line
 * edit and an eye button, with a wrapped error line below the frame. All colour state runs through
 * refreshColors, whether it is set off by a focus change seen by the event filter, a palette
 * change or a new error text. refreshColors passes focus and error to the frame, restyles the
 * children from the active scheme and then calls refreshIcons. The error label's text is the only
 * record of the error state: hasError reads it, validate writes it from the check, and every edit
 * clears it. Whether the text is obscured is read back from the line edit's echo mode, not stored.
 */
#include "components/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {
// Fixed height of the outlined box; the error line adds to the widget's height only while it is
// shown.
constexpr int kFieldHeight = 52;
constexpr int kTextFieldIconSize = 20;
}  // namespace

// The outlined box behind the input; its outline follows focus and error.
class FieldFrame : public QWidget {
public:
    explicit FieldFrame(QWidget* parent) : QWidget(parent) {}

    void setState(bool focused, bool error) {
        m_focused = focused;
        m_error = error;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is 2 px when focused or in error. Insetting the box by half the stroke keeps
        // the whole pen inside the widget, so on the 52 px frame a 2 px line runs along a box from
        // y 1 to y 51.
        const qreal stroke = (m_focused || m_error) ? 2.0 : 1.0;
        const QRectF box =
            QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        QPainterPath path;
        path.addRoundedRect(box, 14, 14);
        painter.fillPath(path, s.surfaceContainerLow);
        // Error wins over focus, so a focused field that shows a message is outlined in the error
        // colour.
        const QColor outline = m_error ? s.error : (m_focused ? s.primary : s.outlineVariant);
        painter.setPen(QPen(outline, stroke));
        painter.drawPath(path);
    }

private:
    bool m_focused = false;
    bool m_error = false;
};

// Icon, edit and eye are children of the frame, so its row layout places them inside the outline;
// the error label is a child of this widget, so the column puts it under the frame.
TextField::TextField(const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_frame(new FieldFrame(this))
    , m_icon(new QLabel(m_frame))
    , m_edit(new QLineEdit(m_frame))
    , m_eye(new QToolButton(m_frame))
    , m_error(new TextLabel(QString(), this)) {
    m_frame->setFixedHeight(kFieldHeight);
    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(12);
    m_icon->setFixedSize(kTextFieldIconSize, kTextFieldIconSize);
    // Stays hidden until setLeadingIcon gets a non-empty name.
    m_icon->hide();
    m_edit->setFrame(false);
    setHint(hint);
    m_edit->setFont(Theme::font(15));
    // Focus events go to the edit, not to this widget, so the filter is what lets focus in and out
    // repaint the outline and the icon.
    m_edit->installEventFilter(this);
    m_eye->setObjectName(QStringLiteral("eyeToggle"));
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setAutoRaise(true);
    m_eye->setIconSize(QSize(kTextFieldIconSize, kTextFieldIconSize));
    m_eye->setFixedSize(36, 36);
    // A click on the eye must not take focus from the edit, or the focused outline would drop
    // while the user toggles visibility.
    m_eye->setFocusPolicy(Qt::NoFocus);
    // Shown only by setPasswordMode(true).
    m_eye->hide();
    row->addWidget(m_icon);
    row->addWidget(m_edit, 1);
    row->addWidget(m_eye);

    m_error->setObjectName(QStringLiteral("errorLine"));
    m_error->setFont(Theme::font(12));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 0, 16, 0);
    m_error->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_frame);
    column->addWidget(m_error);

    // Flips whatever echo mode the edit has now, so the eye works the same whether the text was
    // obscured by password mode or by setObscured.
    connect(m_eye, &QToolButton::clicked, this, [this] { setObscured(!isObscured()); });
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& value) {
        // The message speaks about the old value; editing takes it away until the next check.
        setErrorText({});
        Q_EMIT textChanged(value);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &TextField::returnPressed);
    // First styling pass; through refreshIcons it also gives the eye its icon for the normal echo
    // mode.
    refreshColors();
}

void TextField::setHint(const QString& hint) {
    m_edit->setPlaceholderText(hint);
    // The hint is what the field asks for; screen readers name the field by it.
    m_edit->setAccessibleName(hint);
}

void TextField::setLeadingIcon(const QString& iconName) {
    m_iconName = iconName;
    m_icon->setVisible(!iconName.isEmpty());
    refreshIcons();
}

void TextField::setPasswordMode(bool enabled) {
    m_eye->setVisible(enabled);
    // Turning password mode off also reveals the text, so the field is not left obscured without
    // the eye that could show it.
    setObscured(enabled);
}

bool TextField::isObscured() const {
    return m_edit->echoMode() == QLineEdit::Password;
}

void TextField::setObscured(bool obscured) {
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // The open eye offers to show a hidden password; the crossed eye offers to hide it again.
    m_eye->setToolTip(obscured ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));
    // The tool tip doubles as the accessible name, so both change together with the state.
    m_eye->setAccessibleName(m_eye->toolTip());
    refreshIcons();
}

QString TextField::text() const {
    return m_edit->text();
}

void TextField::setText(const QString& text) {
    m_edit->setText(text);
}

void TextField::setErrorText(const QString& error) {
    // An unchanged text returns at once; every keystroke calls this with an empty string, so a
    // field without an error is not restyled on each edit.
    if (error == m_error->text()) {
        return;
    }
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    refreshColors();
}

QString TextField::errorText() const {
    return m_error->text();
}

bool TextField::hasError() const {
    return !m_error->text().isEmpty();
}

void TextField::setCheck(Check check) {
    m_check = std::move(check);
}

bool TextField::validate() {
    // Without a check every value passes and any error already shown is cleared.
    const QString message = m_check ? m_check(text()) : QString();
    setErrorText(message);
    return message.isEmpty();
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refreshColors();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
    QWidget::changeEvent(event);
}

// Reads Theme::colors() afresh on every call, so after a palette change the stylesheets set here
// take the new scheme.
void TextField::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_frame->setState(m_edit->hasFocus(), hasError());
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; "
                       "selection-background-color: %2; selection-color: %3; }")
            .arg(cssColor(s.onSurface), cssColor(s.primary), cssColor(s.onPrimary)));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.error)));
    m_eye->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; } "
                                        "QToolButton:hover { background: %1; }")
                             .arg(cssColor(s.surfaceContainerHighest)));
    refreshIcons();
}

void TextField::refreshIcons() {
    const ColorScheme& s = Theme::colors();
    if (!m_iconName.isEmpty()) {
        const QColor color =
            hasError() ? s.error : (m_edit->hasFocus() ? s.primary : s.onSurfaceVariant);
        m_icon->setPixmap(
            Icons::pixmap(m_iconName, color, kTextFieldIconSize, devicePixelRatioF()));
    }
    // The eye is tinted with onSurfaceVariant whatever the focus or error, and it is redrawn here
    // so it follows a scheme change too.
    m_eye->setIcon(Icons::icon(isObscured() ? QStringLiteral("eye") : QStringLiteral("eye_off"),
                               s.onSurfaceVariant));
}

}  // namespace veyra
