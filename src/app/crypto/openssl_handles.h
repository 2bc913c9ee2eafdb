#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>

namespace veyra::openssl {

// Owning handles for the OpenSSL objects the crypto functions use.
template <auto FreeFunction>
struct Deleter {
    template <typename T>
    void operator()(T* object) const noexcept {
        FreeFunction(object);
    }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Deleter<&EVP_CIPHER_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<&EVP_MD_CTX_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<&EVP_PKEY_CTX_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<&EVP_PKEY_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<&EVP_MAC_free>>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, Deleter<&EVP_MAC_CTX_free>>;
using Bio = std::unique_ptr<BIO, Deleter<&BIO_free_all>>;

// Drops whatever a failed call left in this thread's OpenSSL error queue, so that it cannot be
// mistaken for a later failure (Qt's TLS code reads the same queue).
void clearErrors();

// Reinterprets Qt's byte pointers for OpenSSL's unsigned-char interfaces.
inline const unsigned char* bytes(const char* data) {
    return reinterpret_cast<const unsigned char*>(data);
}
inline unsigned char* bytes(char* data) {
    return reinterpret_cast<unsigned char*>(data);
}

}  // namespace veyra::openssl
