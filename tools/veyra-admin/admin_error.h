#pragma once

#include "core/error.h"

namespace veyra::admin {

// A command line the tool cannot run (unknown command, missing or extra arguments): exit 2.
// Every other failure is an AppError: exit 1.
class UsageError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra::admin
