#pragma once

#include <QByteArray>

namespace veyra {

// count bytes from the operating system's cryptographic random source. Throws CryptoError when
// the source cannot deliver.
QByteArray secureRandomBytes(qsizetype count);

}  // namespace veyra
