#pragma once

namespace veyra::bench {

// 1,000,000 traffic lines through the reader; true when resident memory stayed flat.
bool runTrafficBenchmark();

}  // namespace veyra::bench
