#include "services/system_proxy/no_system_proxy.h"

namespace veyra {

// The choice of this backend was logged once; each call has nothing to change.
QCoro::Task<void> NoSystemProxy::apply(QString, int) {
    co_return;
}

QCoro::Task<void> NoSystemProxy::clear() {
    co_return;
}

QCoro::Task<std::optional<QJsonObject>> NoSystemProxy::readSettings(QString, int) {
    co_return std::nullopt;
}

QCoro::Task<void> NoSystemProxy::restore(QJsonObject) {
    co_return;
}

}  // namespace veyra
