/*
 * Decodes hexadecimal text through one template that accepts any adapter with size() and
 * operator[], so UTF-16 strings and byte strings share the same checks. Bytes are encoded with
 * Qt's hex and base64 conversions.
 */
#include "crypto/hex.h"

#include "crypto/crypto_error.h"

namespace veyra {

namespace {

int hexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return static_cast<int>(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A') + 10;
    }
    return -1;
}

template <typename Text>
QByteArray decodePairs(const Text& text) {
    QByteArray out;
    out.reserve(text.size() / 2);
    // Pairs are read from the start, and empty text gives an empty array. A pair's first digit is
    // checked before the odd length, so "abz" fails at position 3 but "abc" fails as odd.
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(static_cast<char32_t>(text[i]));
        if (high < 0) {
            // Positions in messages count from 1.
            throw CryptoError(
                QStringLiteral("十六进制文本无效：第 %1 个字符不是十六进制数字").arg(i + 1));
        }
        if (i + 1 >= text.size()) {
            throw CryptoError(QStringLiteral("十六进制文本无效：长度为奇数"));
        }
        const int low = hexDigitValue(static_cast<char32_t>(text[i + 1]));
        if (low < 0) {
            throw CryptoError(
                QStringLiteral("十六进制文本无效：第 %1 个字符不是十六进制数字").arg(i + 2));
        }
        out.append(static_cast<char>(high * 16 + low));
    }
    return out;
}

}  // namespace

QByteArray hexToBytes(QStringView text) {
    // Each QChar is one UTF-16 code unit; anything outside ASCII fails the digit check.
    struct Units {
        QStringView view;
        qsizetype size() const { return view.size(); }
        char16_t operator[](qsizetype i) const { return view[i].unicode(); }
    };
    return decodePairs(Units{text});
}

QByteArray hexToBytes(QByteArrayView text) {
    struct Units {
        QByteArrayView view;
        qsizetype size() const { return view.size(); }
        // Bytes are read unsigned, so values at or above 0x80 land above the digit ranges and fail
        // the check.
        unsigned char operator[](qsizetype i) const { return static_cast<unsigned char>(view[i]); }
    };
    return decodePairs(Units{text});
}

QString bytesToHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

QString bytesToBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace veyra
