#pragma once

#include "providers/provider_base.h"

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace veyra {

// A value derived from other providers. Computed on first read, then recomputed whenever a
// watched source changes; watchers hear of it only when the result differs.
template <typename T>
class Computed : public ProviderBase {
public:
    using Compute = std::function<T()>;

    explicit Computed(Compute compute, QObject* parent = nullptr);

    // Recomputes whenever source (a provider or any object with a changed() signal) changes.
    template <typename Source>
    Computed& watch(Source* source);

    const T& value();

private:
    void recompute();

    Compute m_compute;
    std::optional<T> m_value;
};

template <typename T>
Computed<T>::Computed(Compute compute, QObject* parent)
    : ProviderBase(parent), m_compute(std::move(compute)) {}

template <typename T>
template <typename Source>
Computed<T>& Computed<T>::watch(Source* source) {
    watchChanges(source, this, [this] { recompute(); });
    return *this;
}

template <typename T>
const T& Computed<T>::value() {
    if (!m_value) {
        m_value.emplace(m_compute());
    }
    return *m_value;
}

template <typename T>
void Computed<T>::recompute() {
    T next = m_compute();
    if constexpr (std::equality_comparable<T>) {
        if (m_value && *m_value == next) {
            return;
        }
    }
    m_value = std::move(next);
    Q_EMIT this->changed();
}

}  // namespace veyra
