#pragma once

#include "providers/provider_base.h"

#include <concepts>
#include <utility>

namespace veyra {

// State held by a holder object whose own operations replace it (and persist it). Readers see
// state(); only the holder's operations call setState.
template <typename T>
class Notifier : public ProviderBase {
public:
    const T& state() const { return m_state; }

protected:
    explicit Notifier(T initial, QObject* parent = nullptr);
    // Replaces the state; watchers hear of it only when it differs.
    void setState(T state);

private:
    T m_state;
};

template <typename T>
Notifier<T>::Notifier(T initial, QObject* parent)
    : ProviderBase(parent), m_state(std::move(initial)) {}

template <typename T>
void Notifier<T>::setState(T state) {
    if constexpr (std::equality_comparable<T>) {
        if (m_state == state) {
            return;
        }
    }
    m_state = std::move(state);
    Q_EMIT this->changed();
}

}  // namespace veyra
