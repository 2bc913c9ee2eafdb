#pragma once

#include "core/error.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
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

// Creates the operating system's store. The secure-store module implements it, so that the
// libraries under that store are loaded only by a run that needs them.
class SecureStoreFactory {
public:
    virtual ~SecureStoreFactory() = default;
    virtual std::unique_ptr<SecureStore> create() = 0;
};

}  // namespace veyra

#define VeyraSecureStoreFactory_iid "app.veyra.SecureStoreFactory/1.0"
Q_DECLARE_INTERFACE(veyra::SecureStoreFactory, VeyraSecureStoreFactory_iid)
