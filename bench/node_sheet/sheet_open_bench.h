#pragma once

namespace veyra::bench {

// Opens the node sheet over 10 and over 10,000 loaded nodes, alternately, and compares the
// medians; the longer list may cost at most twice as much. Returns whether it did.
bool runSheetOpenBenchmark();

}  // namespace veyra::bench
