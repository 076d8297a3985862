// The line of progress of a long copy, for a person at a terminal: notes
// done of all, bytes, rate and time left, redrawn in place on standard
// error a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct TProgress {
  bool shown = false;            // standard error is a terminal
  std::uint64_t notes = 0;       // of the whole copy
  std::uint64_t done = 0;        // copied, skipped or failed
  std::uint64_t bytes = 0;       // written so far
  std::chrono::steady_clock::time_point started{};
  std::chrono::steady_clock::time_point drawn{};
};

// A progress for `notes` notes, shown when standard error is a terminal.
TProgress StartProgress(std::uint64_t notes, bool shown);

// One more note done, of `bytes` bytes written; redraws the line when it is
// due.
void AdvanceProgress(TProgress& progress, std::uint64_t bytes);

// Takes the line off the terminal.
void EndProgress(TProgress& progress);

// The line itself, after `elapsed` seconds.
std::string ProgressText(const TProgress& progress, double elapsed);
