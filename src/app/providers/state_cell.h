#pragma once

#include "providers/provider_base.h"

#include <concepts>
#include <utility>

namespace veyra {

// A value that any reader may replace. Setting an equal value is not a change.
template <typename T>
class StateCell : public ProviderBase {
public:
    explicit StateCell(T initial = T{}, QObject* parent = nullptr);

    const T& value() const { return m_value; }
    void set(T value);

private:
    T m_value;
};

template <typename T>
StateCell<T>::StateCell(T initial, QObject* parent)
    : ProviderBase(parent), m_value(std::move(initial)) {}

template <typename T>
void StateCell<T>::set(T value) {
    if constexpr (std::equality_comparable<T>) {
        if (m_value == value) {
            return;
        }
    }
    m_value = std::move(value);
    Q_EMIT this->changed();
}

}  // namespace veyra
