#pragma once

#include <QStringList>

namespace veyra::admin {

// relay encrypt --key K --iv IV PATH_AND_QUERY   the relay address path the client would use
// relay decrypt --key K --iv IV BODY_JSON        the relay answer as the client would read it
// K is the 16-character relay key (or --key-file PATH), IV the 16-character IV text. A
// positional "-" is read from standard input, so an account token in it stays out of the
// process list.
void runRelay(QStringList arguments);

}  // namespace veyra::admin
