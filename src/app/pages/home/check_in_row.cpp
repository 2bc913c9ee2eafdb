/*
 * Shows the daily check-in row and turns the panel's answer into the row's state. checkInSucceeded
 * and checkInFailed map a reply or a failure text to a CheckInResult; doCheckIn calls the panel
 * adapter, passes the outcome through them and shows a toast. m_busy and m_checkedIn are the row's
 * only state, and refreshState derives from them which of the button, the spinner and the "已签到"
 * group is visible. refreshColors redraws the icons and text colours at construction and on each
 * palette change.
 */
#include "pages/home/check_in_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "components/button.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/error.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
const QColor kGreen(0xFF16A34A);
}  // namespace

CheckInResult checkInSucceeded(const QString& message) {
    return {true, message.isEmpty() ? QStringLiteral("签到成功") : message, false};
}

CheckInResult checkInFailed(const QString& failureText) {
    QString text = failureText;
    const QString prefix = QStringLiteral("Exception: ");
    // The first "Exception: " is removed wherever it occurs, not only at the start. For example,
    // "Exception: 今日已签到" becomes "今日已签到", which contains "签到", so the result counts as checked in
    // and is not an error.
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0) {
        text.remove(at, prefix.size());
    }
    if (text.contains(QStringLiteral("签到"))) {
        return {true, text, false};
    }
    // Any other text is shown as an error and leaves the row not checked in, so the button is
    // offered again.
    return {false, text, true};
}

CheckInRow::CheckInRow(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_icon(new QLabel(this))
    , m_title(new TextLabel(QStringLiteral("每日签到"), this))
    , m_button(new Button(QStringLiteral("签到"), ButtonVariant::tonal, this))
    , m_spinner(new Spinner(18, this))
    , m_done(new QWidget(this))
    , m_doneIcon(new QLabel(m_done))
    , m_doneText(new TextLabel(QStringLiteral("已签到"), m_done)) {
    m_title->setFont(Theme::font(14));
    m_doneText->setFont(Theme::font(13, QFont::DemiBold));
    m_button->setAccessibleName(QStringLiteral("签到"));
    m_spinner->setAccessibleName(QStringLiteral("正在签到"));
    auto* doneRow = new QHBoxLayout(m_done);
    doneRow->setContentsMargins(0, 0, 0, 0);
    doneRow->setSpacing(4);
    doneRow->addWidget(m_doneIcon);
    doneRow->addWidget(m_doneText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_icon);
    row->addWidget(m_title);
    // The stretch pushes the spinner, the done group and the button to the right edge, and
    // refreshState keeps exactly one of the three visible.
    row->addStretch(1);
    row->addWidget(m_spinner);
    row->addWidget(m_done);
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { doCheckIn(); });
    refreshColors();
    refreshState();
}

QCoro::Task<> CheckInRow::doCheckIn() {
    // Ignores taps while a request runs or after a check-in has already counted.
    if (m_busy || m_checkedIn) {
        co_return;
    }
    // The QPointer detects a row destroyed during the await. The adapter's shared_ptr is held so
    // that it stays alive across the suspension.
    const QPointer<CheckInRow> self(this);
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_busy = true;
    // Shows the spinner before suspending, so the button cannot be pressed again.
    refreshState();
    CheckInResult result;
    try {
        result = checkInSucceeded(co_await adapter->checkIn());
    } catch (...) {
        result = checkInFailed(failureMessage(std::current_exception()));
    }
    if (!self) {
        co_return;
    }
    m_checkedIn = result.checkedIn;
    if (result.isError) {
        // Error toasts stay for kNoticeMs (4000 ms).
        Toast::showError(this, result.message, kNoticeMs);
    } else {
        Toast::show(this, result.message);
    }
    // m_busy is cleared only after the toast, and refreshState then shows either "已签到" or the
    // button again.
    m_busy = false;
    refreshState();
}

void CheckInRow::refreshState() {
    m_spinner->setVisible(m_busy);
    m_done->setVisible(!m_busy && m_checkedIn);
    m_button->setVisible(!m_busy && !m_checkedIn);
}

void CheckInRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The icons are rendered as pixmaps in fixed colours at the widget's device pixel ratio, so they
// have to be redrawn when the palette changes. The done icon and text stay kGreen in every theme;
// only the calendar icon and the title follow the colour scheme.
void CheckInRow::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const qreal ratio = devicePixelRatioF();
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("calendar"), s.primary, 18, ratio));
    m_doneIcon->setPixmap(Icons::pixmap(QStringLiteral("check_circle"), kGreen, 16, ratio));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_doneText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kGreen)));
}

}  // namespace veyra
