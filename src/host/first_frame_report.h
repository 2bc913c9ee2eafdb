#pragma once

class QWidget;

namespace veyra::host {

// For the start-up benchmark: when VEYRA_BENCH_REPORT=1 is set, prints one line
// "veyra-bench shown <ns>" on the window's first paint and one line "veyra-bench content <ns>" on
// the first paint of a widget placed directly in it, where <ns> is the monotonic clock in
// nanoseconds, so the runner can subtract the moment it started the process. Does nothing
// otherwise.
void reportFirstFrameWhenAsked(QWidget* window);

}  // namespace veyra::host
