#pragma once

#include "core/build_settings.h"
#include "demo_server_process.h"
#include "platform/memory/memory_platform.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace veyra {
class AuthStore;
class VexlAdapter;
}  // namespace veyra

namespace veyra::bench {

// The demo backend in a child process and the demo account signed in through the panel adapter,
// so that orders can be placed whose payment pages the sheet shows.
class PaymentSession {
public:
    PaymentSession();
    ~PaymentSession();

    // Throws AppError with a readable reason when a step fails.
    QCoro::Task<> start();
    // A new web order's payment page address.
    QCoro::Task<QString> newPaymentPage();
    QSslCertificate caCertificate() const { return m_demo.caCertificate(); }

private:
    QTemporaryDir m_root;
    BuildSettings m_savedSettings = BuildSettings::current();
    DemoServerProcess m_demo;
    MemoryPlatform m_memory = makeMemoryPlatform();
    std::shared_ptr<AuthStore> m_authStore;
    std::shared_ptr<VexlAdapter> m_adapter;
};

}  // namespace veyra::bench
