#pragma once

#include <QStringList>

namespace veyra::admin {

// sub encrypt --salt S --email E [FILE]            the served body for that account
// sub decode --salt S --email E [--plain] [FILE]   the nodes the client would read from it
// Both read standard input when no FILE is given; --salt-file PATH may replace --salt.
void runSub(QStringList arguments);

}  // namespace veyra::admin
