// POSIX implementation of the platform layer, for the native build.
#include "platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return descriptor < 0 ? kNoFile : descriptor;
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t count = ::read(static_cast<int>(file), buffer, size);
    if (count >= 0) return count;
    if (errno != EINTR) return -1;
  }
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile) ::close(static_cast<int>(file));
}

}  // namespace platform
