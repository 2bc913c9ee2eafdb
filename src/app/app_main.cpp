#include "app_main.h"

#include "pages/root_page.h"
#include "providers/app_container.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <memory>

namespace veyra {

namespace {

// Keeps the container alive for the rest of the process: the application object owns it, so it
// outlives the window and every page that reads it.
class ContainerHolder : public QObject {
public:
    ContainerHolder(std::unique_ptr<AppContainer> container, QObject* parent)
        : QObject(parent), m_container(std::move(container)) {}

private:
    std::unique_ptr<AppContainer> m_container;
};

void installRootPage(QWidget& window, AppContainer& container) {
    if (window.layout() == nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    window.layout()->addWidget(new RootPage(container, &window));
}

}  // namespace

QCoro::Task<> appMain(Platform platform, QWidget* window, StartupOptions options) {
    QPointer<QWidget> mounted(window);
    std::unique_ptr<AppContainer> container;
    try {
        container = co_await runStartup(std::move(platform), std::move(options));
    } catch (const std::exception& error) {
        qWarning("[startup] the app could not start: %s", error.what());
        co_return;
    }
    AppContainer& containerRef = *container;
    new ContainerHolder(std::move(container), QCoreApplication::instance());
    if (mounted) {
        installRootPage(*mounted, containerRef);
    }
}

}  // namespace veyra
