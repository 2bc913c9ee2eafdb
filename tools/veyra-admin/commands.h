#pragma once

#include <QStringList>

namespace veyra::admin {

// The tool's commands. Each takes the arguments after its name, writes its result to standard
// output and throws UsageError or AppError on failure.

// keygen --out DIR
void runKeygen(const QStringList& arguments);
// config pack --key HEX --sign-key PRIVATE.pem PAYLOAD.json   (--key-file PATH for --key)
void runConfigPack(const QStringList& arguments);
// config unpack --key HEX --public-key PUBLIC.pem FILE         (--key-file PATH for --key)
void runConfigUnpack(const QStringList& arguments);
// canonical [FILE]
void runCanonical(const QStringList& arguments);

}  // namespace veyra::admin
