#pragma once

#include <QByteArray>
#include <QString>

namespace veyra::admin {

// File and stream helpers of the tool; each throws AppError naming the path on failure.
QByteArray readFile(const QString& path);
QByteArray readStandardInput();
// The bytes without one final "\n" or "\r\n", as an editor or `echo` leaves after a value.
QByteArray withoutFinalLineBreak(QByteArray bytes);
// Raw bytes, no translation (the packed configuration is binary).
void writeStandardOutput(const QByteArray& bytes);
// Creates path with the given bytes; never replaces an existing file. ownerOnly gives the file
// permissions 0600 from its creation on.
void writeNewFile(const QString& path, const QByteArray& bytes, bool ownerOnly);

}  // namespace veyra::admin
