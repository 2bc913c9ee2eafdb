#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veyra {

// Strict hexadecimal decoding: the text is cut into pairs from the start, each pair (either
// case) becomes one byte. A character that is not a hexadecimal digit, or an odd length, throws
// CryptoError. The message names the position, never the text.
QByteArray hexToBytes(QStringView text);
QByteArray hexToBytes(QByteArrayView text);

// Lowercase hexadecimal, two digits per byte.
QString bytesToHex(const QByteArray& bytes);
// Standard base64 with padding.
QString bytesToBase64(const QByteArray& bytes);

}  // namespace veyra
