#pragma once

#include "core/error.h"
#include "providers/provider_base.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace veyra {

enum class FutureState { loading, data, error };

// The type-independent half of FutureValue: load bookkeeping and the settled() signal.
class FutureValueBase : public ProviderBase {
    Q_OBJECT
public:
    using ProviderBase::ProviderBase;
    ~FutureValueBase() override;

    // True from creation until the first load settles, and again during every reload.
    bool isLoading() const { return m_loading; }
    // The last load's failure, when it failed; cleared by the next successful load.
    const std::optional<QString>& error() const { return m_error; }

Q_SIGNALS:
    // A load finished (with data or an error) and was not superseded.
    void settled();

protected:
    // The user-facing text of a loader's failure.
    static QString describeFailure(std::exception_ptr failure);
    void connectNotify(const QMetaMethod& signal) override;
    // Starts the first load; later calls do nothing.
    virtual void ensureStarted() = 0;

    bool m_started = false;
    bool m_loading = true;
    quint64 m_generation = 0;
    std::optional<QString> m_error;
};

// The result of an asynchronous loader: loading, data or error. The first read or watch starts
// the load; invalidate() loads again while the previous data stays readable. A result that
// arrives after a newer load has started is dropped.
template <typename T>
class FutureValue : public FutureValueBase {
public:
    using Loader = std::function<QCoro::Task<T>()>;

    explicit FutureValue(Loader loader, QObject* parent = nullptr);

    FutureState state();
    // The latest data; kept while a reload runs and after a failed reload.
    const std::optional<T>& value();
    // Drops the current result (once the new one arrives) and loads again.
    void invalidate();
    // The current load's data; throws AppError with its failure text.
    QCoro::Task<T> future();

protected:
    void ensureStarted() override;

private:
    void startLoad();
    QCoro::Task<> runLoad(quint64 generation);

    Loader m_loader;
    std::optional<T> m_value;
};

template <typename T>
FutureValue<T>::FutureValue(Loader loader, QObject* parent)
    : FutureValueBase(parent), m_loader(std::move(loader)) {}

template <typename T>
FutureState FutureValue<T>::state() {
    ensureStarted();
    if (m_loading) {
        return FutureState::loading;
    }
    return m_error ? FutureState::error : FutureState::data;
}

template <typename T>
const std::optional<T>& FutureValue<T>::value() {
    ensureStarted();
    return m_value;
}

template <typename T>
void FutureValue<T>::invalidate() {
    if (!m_started) {
        ensureStarted();
        return;
    }
    if (!m_loading) {
        m_loading = true;
        Q_EMIT this->changed();
    }
    startLoad();
}

template <typename T>
QCoro::Task<T> FutureValue<T>::future() {
    const QPointer<FutureValueBase> guard(this);
    ensureStarted();
    // A reload started while waiting supersedes the one awaited, so wait for the newest.
    while (m_loading) {
        co_await qCoro(static_cast<FutureValueBase*>(this), &FutureValueBase::settled);
        if (!guard) {
            throw AppError(QStringLiteral("数据已释放"));
        }
    }
    if (m_error) {
        throw AppError(*m_error);
    }
    // A copy: QCoro would otherwise move out of the cached value.
    co_return T(*m_value);
}

template <typename T>
void FutureValue<T>::ensureStarted() {
    if (m_started) {
        return;
    }
    m_started = true;
    startLoad();
}

template <typename T>
void FutureValue<T>::startLoad() {
    // The task finishes on its own; its result is applied only if no newer load started.
    runLoad(++m_generation);
}

template <typename T>
QCoro::Task<> FutureValue<T>::runLoad(quint64 generation) {
    const QPointer<FutureValueBase> guard(this);
    // A copy in this frame keeps the loader's captures alive while it runs, even if this
    // provider goes away meanwhile.
    const Loader loader = m_loader;
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result.emplace(co_await loader());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || generation != m_generation) {
        co_return;
    }
    m_loading = false;
    if (failure) {
        m_error = describeFailure(failure);
    } else {
        m_error.reset();
        m_value = std::move(result);
    }
    Q_EMIT this->changed();
    Q_EMIT this->settled();
}

}  // namespace veyra
