#pragma once

#include "core/error.h"

namespace veyra {

// The panel refused a request: its own "msg", or the operation's fallback text.
class PanelRequestError : public AppError {
public:
    using AppError::AppError;
};

// An operation this panel does not offer.
class UnsupportedOperationError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra

namespace veyra {

// A text that should have been a number (an order reference, for one).
class NumberFormatError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra
