// The progress line of a tree's copy.
#include "host/progress.h"

#include <cstdio>

#include "host/text.h"

namespace {

constexpr std::chrono::milliseconds kRedrawEvery{100};

// Units step by 1000, and plain bytes are shown without a decimal: 999 gives "999 B", 1500 gives
// "1.5 KB". The bound of 4 is the last index of `units`, so larger amounts stay in TB.
std::string Bytes(double bytes) {
  const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 1000 && unit < 4) bytes /= 1000, ++unit;
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

// Rounds to whole seconds first, so that minutes carry: 59.6 becomes 60 and shows as "1:00",
// 3725.4 shows as "1:02:05". `seconds` must not be negative, as the cast is to an unsigned type.
std::string Duration(double seconds) {
  auto whole = static_cast<unsigned long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
  else std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
  return text;
}

}  // namespace

TProgress StartProgress(std::uint64_t notes, bool shown) {
  TProgress progress;
  progress.shown = shown;
  progress.notes = notes;
  progress.started = progress.drawn = std::chrono::steady_clock::now();
  if (shown) ShowStatus(ProgressText(progress, 0));
  return progress;
}

// The time left is told from the notes done so far, at their pace.
std::string ProgressText(const TProgress& progress, double elapsed) {
  std::string text = std::to_string(progress.done) + "/" + std::to_string(progress.notes) + " notes, " +
                     Bytes(static_cast<double>(progress.bytes));
  // Guards both divisions below, by the time and by the notes done.
  if (elapsed <= 0 || progress.done == 0) return text;
  text += ", " + Bytes(static_cast<double>(progress.bytes) / elapsed) + "/s";
  if (progress.done < progress.notes) {
    // With 20 of 50 notes done in 10 seconds, 10 * 30 / 20 gives 15, shown as "0:15 left".
    double left = elapsed * static_cast<double>(progress.notes - progress.done) / static_cast<double>(progress.done);
    text += ", " + Duration(left) + " left";
  }
  return text;
}

void AdvanceProgress(TProgress& progress, std::uint64_t bytes) {
  // The counts advance even when no line is shown.
  ++progress.done;
  progress.bytes += bytes;
  if (!progress.shown) return;
  auto now = std::chrono::steady_clock::now();
  // The last note is drawn however soon it comes, so the line does not stop short of the full
  // count.
  if (now - progress.drawn < kRedrawEvery && progress.done < progress.notes) return;
  progress.drawn = now;
  ShowStatus(ProgressText(progress, std::chrono::duration<double>(now - progress.started).count()));
}

void EndProgress(TProgress& progress) {
  if (progress.shown) ClearStatus();
}
