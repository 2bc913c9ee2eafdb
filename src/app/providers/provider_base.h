#pragma once

#include <QObject>

#include <utility>

namespace veyra {

// The common face of every provider: it says when its value has changed. Typed providers
// (StateCell, Computed, FutureValue, Notifier) derive from it.
class ProviderBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ProviderBase() override;

Q_SIGNALS:
    void changed();
};

// Calls callback whenever source (a provider, or any object with a changed() signal such as a
// long-lived service) changes. The connection ends with context, so nothing ever calls into a
// watcher that is gone.
template <typename Source, typename Callback>
QMetaObject::Connection watchChanges(Source* source, const QObject* context, Callback&& callback) {
    return QObject::connect(source, &Source::changed, context, std::forward<Callback>(callback));
}

}  // namespace veyra
