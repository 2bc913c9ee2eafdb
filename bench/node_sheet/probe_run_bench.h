#pragma once

namespace veyra::bench {

// A latency test over 2,000 loopback nodes, half on a listening port and half on a refusing
// one, with at most 256 open file descriptors. Returns whether every node got its true result.
bool runProbeRunBenchmark();

}  // namespace veyra::bench
