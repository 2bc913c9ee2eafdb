/*
 * Empties the calling thread's OpenSSL error queue through ERR_clear_error.
 */
#include "crypto/openssl_handles.h"

#include <openssl/err.h>

namespace veyra::openssl {

void clearErrors() {
    ERR_clear_error();
}

}  // namespace veyra::openssl
