// Peak memory of one operation, run once in a freshly forked child process,
// so that nothing the benchmark program did before can leak into the figure.
#pragma once

#include <functional>

#include "bench/measures.h"

// The child runs `prepare`, resets its peak resident size to its current
// size, runs `operation` and reports the peak; nothing is measured when
// either fails or the system cannot reset the peak (Linux 4.0 on can).
TPeak MeasurePeak(const std::function<bool()>& prepare, const std::function<bool()>& operation);

// A field of /proc/self/status in kB, or -1.
long StatusKilobytes(const char* field);
