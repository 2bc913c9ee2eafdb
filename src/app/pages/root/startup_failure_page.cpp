/*
 * Builds the page shown when startup fails: a label with "启动失败：" and the first line of the error,
 * and a centred "退出" button. Stretches above and below hold the pair in the middle of the page,
 * and a click on the button is passed on as quitRequested.
 */
#include "pages/root/startup_failure_page.h"

#include "components/button.h"
#include "pages/shell/clamped_label.h"
#include "pages/shell/error_banner.h"

#include <QVBoxLayout>

namespace veyra {

namespace {

constexpr int kMargin = 32;
constexpr int kStartupFailurePageGap = 16;

}  // namespace

StartupFailurePage::StartupFailurePage(const QString& error, QWidget* parent)
    : QWidget(parent)
    , m_message(new ClampedLabel(1, this))
    , m_quit(new Button(QStringLiteral("退出"), ButtonVariant::filled, this)) {
    setObjectName(QStringLiteral("startupFailurePage"));
    // One line however long the reason: the window must not grow to fit it.
    const QString line = u"启动失败：" % firstLine(error);
    m_message->setObjectName(QStringLiteral("startupFailureMessage"));
    m_message->setText(line);
    m_message->setAccessibleName(QStringLiteral("启动失败"));
    // The accessible name stays the short title, while the description carries the whole line
    // shown, reason included.
    m_message->setAccessibleDescription(line);
    m_quit->setObjectName(QStringLiteral("startupFailureQuit"));
    m_quit->setAccessibleName(QStringLiteral("退出"));
    // The page never quits by itself; whoever shows it must connect quitRequested.
    connect(m_quit, &Button::clicked, this, &StartupFailurePage::quitRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kStartupFailurePageGap);
    layout->addStretch();
    layout->addWidget(m_message);
    layout->addWidget(m_quit, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}  // namespace veyra
