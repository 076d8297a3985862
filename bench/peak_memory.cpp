// Peak memory in a forked child: /proc/self/clear_refs resets the peak, and
// VmHWM tells it afterwards (the whole process, program and libraries included).
#include "bench/peak_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Makes the peak resident size start again from the current one.
bool ResetPeakResidentSize() {
  int file = ::open("/proc/self/clear_refs", O_WRONLY);
  if (file < 0) return false;
  bool reset = ::write(file, "5", 1) == 1;
  ::close(file);
  return reset;
}

// Bytes the allocator has handed out and not taken back: what the program
// keeps, whatever the allocator keeps resident for later.
double AllocatedBytes() {
  struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// What the child sends back: success, resident sizes in kB, allocated bytes, the time.
struct TChildReport {
  long ok = 0;
  long startKB = -1;
  long peakKB = -1;
  double keptBytes = NAN;
  double seconds = NAN;
};

[[noreturn]] void RunChild(int pipe, const std::function<bool()>& prepare, const std::function<bool()>& operation) {
  TChildReport report;
  if (prepare() && ResetPeakResidentSize()) {
    report.startKB = StatusKilobytes("VmRSS");
    double allocated = AllocatedBytes();
    auto start = std::chrono::steady_clock::now();
    report.ok = operation();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.peakKB = StatusKilobytes("VmHWM");
    report.keptBytes = AllocatedBytes() - allocated;
  }
  bool sent = ::write(pipe, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::_exit(sent ? 0 : 1);
}

double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) * 1024 / kMegabyte; }

}  // namespace

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::stol(line.substr(length + 1));
  }
  return -1;
}

TPeak MeasurePeak(const std::function<bool()>& prepare, const std::function<bool()>& operation) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    RunChild(pipe[1], prepare, operation);
  }
  ::close(pipe[1]);
  TChildReport report;
  bool received = child > 0 && ::read(pipe[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  ::close(pipe[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (!received || report.ok != 1 || report.startKB < 0 || report.peakKB < 0) return {};
  return {Megabytes(report.peakKB), Megabytes(report.peakKB - report.startKB), report.keptBytes / kMegabyte,
          report.seconds};
}
