// What one measurement of an operation yields: its time, and the memory it
// needed, measured apart from the time.
#pragma once

#include <cmath>
#include <string>

struct TTiming {
  double realMs = NAN;  // the median over the repetitions of the mean per iteration
  double cpuMs = NAN;
  std::string error;
};

struct TPeak {
  double peakMB = NAN;      // the process's peak resident size during the operation
  double growthMB = NAN;    // how far that peak rose above the resident size at its start
  double keptMB = NAN;      // memory allocated at the end and not freed, less that at the start
  double seconds = NAN;     // how long the one run took
};

inline constexpr double kMegabyte = 1e6;
