#pragma once

#include <QString>

namespace veyra::bench {

// A Clash-style subscription of count nodes, every supported type in turn, in the two styles
// servers write (flow mappings and block mappings), with a few unsupported entries mixed in.
QString subscriptionDocument(int count);

}  // namespace veyra::bench
