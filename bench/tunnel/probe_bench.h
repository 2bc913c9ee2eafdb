#pragma once

namespace veyra::bench {

// connectAutoSelect over 500 nodes of which 490 never answer; true when probing took at most
// 1.2 times the probe time-out.
bool runProbeBenchmark();

}  // namespace veyra::bench
