// POSIX implementation of the platform layer, for the native build.
#include "platform/platform.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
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

namespace {
thread_local std::uint32_t lastErrorCode = 0;
}

void SetLastErrorCode(std::uint32_t code) { lastErrorCode = code; }

std::uint32_t LastErrorCode() { return lastErrorCode; }

}  // namespace platform

// The ANSI code page is emulated with glibc's iconv; tests choose it.
namespace platform {
namespace {

constexpr unsigned kDefaultCodePage = 1252;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct TCodePage {
  unsigned number = 0;
  iconv_t toAnsi = kNoConverter;
  std::array<bool, 256> leadBytes{};
};

TCodePage& ActiveCodePage();

std::string IconvName(unsigned codePage) { return "CP" + std::to_string(codePage); }

// A byte is a lead byte when the code page cannot convert it alone because
// the character is incomplete.
std::array<bool, 256> FindLeadBytes(unsigned codePage) {
  std::array<bool, 256> leadBytes{};
  iconv_t toWide = ::iconv_open("UTF-16LE", IconvName(codePage).c_str());
  if (toWide == kNoConverter) return leadBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte), out[8];
    char *inPtr = &in, *outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ::iconv(toWide, nullptr, nullptr, nullptr, nullptr);
    leadBytes[byte] = ::iconv(toWide, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) &&
                      errno == EINVAL;
  }
  ::iconv_close(toWide);
  return leadBytes;
}

bool SelectCodePage(TCodePage& active, unsigned codePage) {
  iconv_t toAnsi = ::iconv_open(IconvName(codePage).c_str(), "UTF-16LE");
  if (toAnsi == kNoConverter) return false;
  if (active.toAnsi != kNoConverter) ::iconv_close(active.toAnsi);
  active.number = codePage;
  active.toAnsi = toAnsi;
  active.leadBytes = FindLeadBytes(codePage);
  return true;
}

TCodePage& ActiveCodePage() {
  static TCodePage active;
  if (active.number == 0) SelectCodePage(active, kDefaultCodePage);
  return active;
}

}  // namespace

std::string WideToAnsi(std::u16string_view wide) {
  iconv_t toAnsi = ActiveCodePage().toAnsi;
  std::string ansi(wide.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(wide.data()));
  std::size_t inLeft = wide.size() * sizeof(char16_t);
  std::size_t written = 0;
  ::iconv(toAnsi, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* out = ansi.data() + written;
    std::size_t outLeft = ansi.size() - written;
    std::size_t result = ::iconv(toAnsi, &in, &inLeft, &out, &outLeft);
    written = ansi.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      ansi.resize(ansi.size() * 2);
    } else {  // a unit the code page lacks, or half a surrogate pair
      if (written == ansi.size()) ansi.resize(ansi.size() * 2);
      ansi[written++] = '?';
      in += sizeof(char16_t);
      inLeft -= inLeft < sizeof(char16_t) ? inLeft : sizeof(char16_t);
      ::iconv(toAnsi, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ansi.resize(written);
  return ansi;
}

bool IsAnsiLeadByte(unsigned char byte) { return ActiveCodePage().leadBytes[byte]; }

unsigned AnsiCodePage() { return ActiveCodePage().number; }

bool UseAnsiCodePage(unsigned codePage) {
  TCodePage& active = ActiveCodePage();
  return active.number == codePage || SelectCodePage(active, codePage);
}

}  // namespace platform
