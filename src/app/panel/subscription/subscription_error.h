#pragma once

#include "core/error.h"

namespace veyra {

// A subscription that could not be fetched, decrypted or read; the message is the one the node
// list shows.
class SubscriptionError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra
