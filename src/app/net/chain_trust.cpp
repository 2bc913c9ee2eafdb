/*
 * Checks a server certificate chain against caller-supplied authorities only, using an OpenSSL
 * X509 store. Qt certificates are converted through DER. The authorities become the store's
 * anchors, the first chain entry the leaf, and the rest an untrusted stack. The host and
 * SSL-server purpose are then set before X509_verify_cert runs. Any conversion or setup failure
 * yields false instead of throwing, and isChainTrustedBy clears the error queue after every
 * attempt.
 */
#include "net/chain_trust.h"

#include "crypto/openssl_handles.h"

#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace veyra {
namespace {

using X509Handle = std::unique_ptr<X509, openssl::Deleter<&X509_free>>;
using StoreHandle = std::unique_ptr<X509_STORE, openssl::Deleter<&X509_STORE_free>>;
using StoreContextHandle = std::unique_ptr<X509_STORE_CTX, openssl::Deleter<&X509_STORE_CTX_free>>;

struct CertificateStackFree {
    // The stack owns each certificate pushed onto it, so freeing it frees them all.
    void operator()(STACK_OF(X509) * stack) const noexcept { sk_X509_pop_free(stack, X509_free); }
};
using CertificateStack = std::unique_ptr<STACK_OF(X509), CertificateStackFree>;

X509Handle toX509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    // d2i_X509 advances its cursor, hence a separate variable. A certificate whose DER does not
    // parse gives a null handle, which callers treat as untrusted.
    const unsigned char* cursor = openssl::bytes(der.constData());
    return X509Handle(d2i_X509(nullptr, &cursor, der.size()));
}

bool namesHost(X509_VERIFY_PARAM* parameters, const QString& host) {
    // An empty host fails outright rather than skipping the name check.
    if (host.isEmpty()) {
        return false;
    }
    QHostAddress address;
    if (address.setAddress(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(parameters, host.toLatin1().constData()) == 1;
    }
    const QByteArray name = host.toLatin1();
    return X509_VERIFY_PARAM_set1_host(parameters, name.constData(), name.size()) == 1;
}

bool verify(const QList<QSslCertificate>& chain, const QString& host,
            const QList<QSslCertificate>& authorities) {
    // A fresh store with no default paths loaded, so only the given authorities can anchor a
    // chain.
    StoreHandle store(X509_STORE_new());
    if (!store) {
        return false;
    }
    for (const QSslCertificate& authority : authorities) {
        X509Handle anchor = toX509(authority);
        if (!anchor || X509_STORE_add_cert(store.get(), anchor.get()) != 1) {
            return false;
        }
    }
    X509Handle leaf = toX509(chain.constFirst());
    CertificateStack intermediates(sk_X509_new_null());
    if (!leaf || !intermediates) {
        return false;
    }
    // Index 0 is the leaf, so only the later certificates go into the untrusted stack.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Handle candidate = toX509(chain.at(i));
        if (!candidate || sk_X509_push(intermediates.get(), candidate.get()) == 0) {
            return false;
        }
        // Released only after a successful push, since the stack now owns it. On failure the
        // handle still frees it.
        candidate.release();
    }
    // The context does not own the store, leaf or stack. Declared after them, it is destroyed
    // first.
    StoreContextHandle context(X509_STORE_CTX_new());
    if (!context ||
        X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), intermediates.get()) != 1) {
        return false;
    }
    // These parameters belong to this context, so the host set here affects only this
    // verification.
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    if (!namesHost(parameters, host) ||
        X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER) != 1) {
        return false;
    }
    return X509_verify_cert(context.get()) == 1;
}

}  // namespace

bool isChainTrustedBy(const QList<QSslCertificate>& chain, const QString& host,
                      const QList<QSslCertificate>& authorities) {
    if (chain.isEmpty() || authorities.isEmpty()) {
        return false;
    }
    const bool trusted = verify(chain, host, authorities);
    // Runs whether or not verification succeeded, since a rejected chain leaves entries in the
    // queue.
    openssl::clearErrors();
    return trusted;
}

}  // namespace veyra
