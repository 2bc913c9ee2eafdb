#pragma once

#include "core/error.h"

namespace veyra {

// A failed cryptographic operation: bad input, a key that does not parse, a tag mismatch.
// Messages never contain key material or decrypted bytes.
class CryptoError : public AppError {
public:
    using AppError::AppError;
};

}  // namespace veyra
