#pragma once

#include "core/error.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veyra {

// Raised by a SecureStore operation that the operating system's store refused or could not do.
class SecureStoreError : public AppError {
public:
    using AppError::AppError;
};

// The operating system's secure credential store, holding string values under keys. Every
// operation throws SecureStoreError on failure; nothing ever falls back to clear text.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The value, or nothing when the key is absent.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing an absent key is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
    // Removes every entry this app has in the store.
    virtual QCoro::Task<> removeAll() = 0;
};

}  // namespace veyra
