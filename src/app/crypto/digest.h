#pragma once

#include <QByteArray>

namespace veyra {

// SHA-256 of data (32 bytes).
QByteArray sha256(const QByteArray& data);

// HMAC with SHA-256 (32 bytes). Any key length is allowed.
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);

}  // namespace veyra
