#include "providers/future_value.h"

#include "core/error.h"

#include <QMetaMethod>

namespace veyra {

FutureValueBase::~FutureValueBase() = default;

QString FutureValueBase::describeFailure(std::exception_ptr failure) {
    return failureMessage(std::move(failure));
}

void FutureValueBase::connectNotify(const QMetaMethod& signal) {
    // A watcher counts as a first read. Started from the event loop rather than inside
    // connect(), so a loader that finishes at once does not call back into the watcher
    // before its connect() has returned.
    if (signal == QMetaMethod::fromSignal(&ProviderBase::changed) && !m_started) {
        QMetaObject::invokeMethod(
            this, [this] { ensureStarted(); }, Qt::QueuedConnection);
    }
}

}  // namespace veyra
