// Win32 implementation of the platform layer.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

static HANDLE AsHandle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }

TFileHandle OpenFileForReading(const std::string& path) {
  if (path.empty()) return kNoFile;
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr);
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<TFileHandle>(handle);
}

std::ptrdiff_t ReadFileBlock(TFileHandle file, char* buffer, std::size_t size) {
  DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!::ReadFile(AsHandle(file), buffer, wanted, &count, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(count);
}

void CloseFile(TFileHandle file) {
  if (file != kNoFile) ::CloseHandle(AsHandle(file));
}

void SetLastErrorCode(std::uint32_t code) { ::SetLastError(code); }

std::uint32_t LastErrorCode() { return ::GetLastError(); }

}  // namespace platform

namespace platform {

std::string WideToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  auto* units = reinterpret_cast<const wchar_t*>(wide.data());
  int unitCount = static_cast<int>(wide.size());
  int size = ::WideCharToMultiByte(CP_ACP, 0, units, unitCount, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_ACP, 0, units, unitCount, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

bool IsAnsiLeadByte(unsigned char byte) { return ::IsDBCSLeadByteEx(CP_ACP, byte) != 0; }

unsigned AnsiCodePage() { return ::GetACP(); }

bool UseAnsiCodePage(unsigned codePage) { return ::GetACP() == codePage; }

}  // namespace platform
