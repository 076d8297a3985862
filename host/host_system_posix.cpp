// The host program's seam to Linux: the library through dlopen, the
// character set of the user's locale as the ANSI code page (as the plugin
// takes it), message boxes through the function that Double Commander hands
// a plugin at load (ExtensionInitialize), local files named in UTF-8.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <dlfcn.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "PLUGIN_Types/plugin_types.h"
#include "host/host_system.h"
#include "host/text.h"

namespace {

// The character set of the user's locale; the plain C locale and a locale
// that is not installed count as UTF-8, as they do for the plugin.
const std::string& LocaleCharacterSet() {
  static const std::string characterSet = [] {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return std::string("UTF-8");
    std::string name = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return name.empty() || name == "ANSI_X3.4-1968" ? std::string("UTF-8") : name;
  }();
  return characterSet;
}

bool LocaleIsUtf8() { return LocaleCharacterSet() == "UTF-8"; }

// Converts one character at a time with iconv; one that does not convert
// becomes `fallback`.
std::string Convert(const char* to, const char* from, const char* bytes, std::size_t size, std::size_t unit,
                    const std::string& fallback) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char buffer[64];
  for (std::size_t at = 0; at < size;) {
    char* in = const_cast<char*>(bytes + at);
    std::size_t inLeft = size - at, outLeft = sizeof buffer;
    char* outPtr = buffer;
    std::size_t result = ::iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    std::size_t used = static_cast<std::size_t>(in - (bytes + at));
    at += used;
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += fallback;
      at += unit;
      ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ::iconv_close(converter);
  return out;
}

int boxesAnswered = 0;

// The host's message box, as Double Commander hands it to a plugin: UTF-8
// texts, Windows flags. It prints the box and answers OK.
int AnswerBox(char* text, char* caption, long) {
  PrintBox(WideFromUtf8(caption ? caption : ""), WideFromUtf8(text ? text : ""), true);
  ++boxesAnswered;
  return 1;  // IDOK
}

std::string Utf8Path(const std::wstring& path) { return Utf8FromWide(path); }

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::wstring> words;
  for (int index = 1; index < argc; ++index) words.push_back(WideFromAnsi(argv[index]));
  return HostMain(argc > 0 ? WideFromAnsi(argv[0]) : std::wstring(), words);
}

const wchar_t* const kPluginFileName = L"VELNOR_WFX.wfx";

std::wstring ProgramFolder() {
  std::string self(PATH_MAX, '\0');
  ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return L".";
  self.resize(static_cast<std::size_t>(length));
  return WideFromAnsi(self.substr(0, self.rfind('/')));
}

bool ProgramIsNamed(const std::wstring& program, std::wstring_view name) {
  return std::wstring_view(program).substr(program.rfind(L'/') + 1) == name;
}

TLibrary OpenLibrary(const std::wstring& path, std::string& error) {
  // A bare file name means the file here, not a search of the library path.
  std::string file = Utf8Path(path);
  if (file.find('/') == std::string::npos) file = "./" + file;
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    error = why ? why : "cannot load the plugin library";
  }
  return library;
}

void* LibraryFunction(TLibrary library, const char* name) { return ::dlsym(library, name); }

void CloseLibrary(TLibrary library) { ::dlclose(library); }

std::string AnsiFromWide(std::wstring_view wide) {
  if (LocaleIsUtf8()) return Utf8FromWide(wide);
  return Convert(LocaleCharacterSet().c_str(), "WCHAR_T", reinterpret_cast<const char*>(wide.data()),
                 wide.size() * sizeof(wchar_t), sizeof(wchar_t), "?");
}

std::wstring WideFromAnsi(std::string_view ansi) {
  if (LocaleIsUtf8()) return WideFromUtf8(ansi);
  std::string units = Convert("WCHAR_T", LocaleCharacterSet().c_str(), ansi.data(), ansi.size(), 1,
                              std::string(reinterpret_cast<const char*>(L"\uFFFD"), sizeof(wchar_t)));
  return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size() / sizeof(wchar_t));
}

void StartAnsweringBoxes(TLibrary library, HWND& owner) {
  owner = nullptr;
  auto initialize = reinterpret_cast<void (*)(TExtensionStartupInfo*)>(LibraryFunction(library, "ExtensionInitialize"));
  if (initialize == nullptr) return;
  static auto startup = std::make_unique<TExtensionStartupInfo>();
  startup->StructSize = sizeof(TExtensionStartupInfo);
  startup->MessageBox = AnswerBox;
  initialize(startup.get());
}

int StopAnsweringBoxes() { return boxesAnswered; }

const wchar_t kRemoteSeparator = L'/';
const wchar_t kLocalSeparator = L'/';

bool SameRemoteName(const std::wstring& one, const std::wstring& other) { return one == other; }

bool LocalPathExists(const std::wstring& path) {
  struct stat status;
  return ::lstat(Utf8Path(path).c_str(), &status) == 0;
}

bool CreateLocalFolder(const std::wstring& path, std::wstring& why) {
  std::string file = Utf8Path(path);
  if (::mkdir(file.c_str(), 0777) == 0) return true;
  int error = errno;
  struct stat status;
  if (error == EEXIST && ::stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return true;
  why = WideFromAnsi(std::strerror(error));
  return false;
}

std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative) {
  return folder + L"/" + relative;
}

namespace {
// A Linux file name holds 255 bytes, a path 4,095 (PATH_MAX with its zero).
constexpr std::size_t kLongestName = NAME_MAX;
constexpr std::size_t kLongestPath = PATH_MAX - 1;
}  // namespace

std::wstring PathLengthTrouble(const std::wstring& path, bool) {
  std::string bytes = Utf8Path(path);
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = std::min(bytes.find('/', start), bytes.size());
    if (end - start > kLongestName) {
      return L"a name of " + std::to_wstring(end - start) + L" bytes in its path, longer than the " +
             std::to_wstring(kLongestName) + L" a Linux file name holds";
    }
    start = end + 1;
  }
  if (bytes.size() <= kLongestPath) return {};
  return L"the local path is " + std::to_wstring(bytes.size()) + L" bytes long, longer than the " +
         std::to_wstring(kLongestPath) + L" Linux takes";
}

std::uint64_t LocalFileSize(const std::wstring& path) {
  struct stat status;
  return ::stat(Utf8Path(path).c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

std::wstring CreateTemporaryFolder(std::wstring& why) {
  const char* temporary = ::getenv("TMPDIR");
  std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/velnor-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    why = WideFromAnsi(folder + ": " + std::strerror(errno));
    return {};
  }
  return WideFromAnsi(folder);
}

void RemoveLocalFile(const std::wstring& path) { ::unlink(Utf8Path(path).c_str()); }
void RemoveLocalFolder(const std::wstring& path) { ::rmdir(Utf8Path(path).c_str()); }

bool ReadLocalFile(const std::wstring& path, const std::function<void(std::string_view)>& take) {
  int file = ::open(Utf8Path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  std::string block(kLocalReadBlock, '\0');
  ssize_t count;
  while ((count = ::read(file, block.data(), block.size())) > 0) take(std::string_view(block.data(), count));
  ::close(file);
  return count == 0;
}

TOpenFolder FolderForOpening() {
  const char* temporary = ::getenv("TMPDIR");
  if (temporary == nullptr || *temporary == '\0') return {L"/tmp/velnor", L"/tmp/velnor"};
  return {WideFromAnsi(temporary) + L"/velnor", L"$TMPDIR/velnor"};
}

bool InputIsInteractive() { return ::isatty(STDIN_FILENO) != 0; }

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::size_t AnsiWholeCharacters(std::string_view bytes) {
  // Other multibyte character sets of Linux locales are rare; their blocks
  // are decoded as they come.
  return LocaleIsUtf8() ? Utf8WholeCharacters(bytes) : bytes.size();
}

bool SetVariable(const std::wstring& assignment) {
  std::size_t equals = assignment.find(L'=');
  if (equals == 0 || equals == std::wstring::npos) return false;
  return ::setenv(AnsiFromWide(assignment.substr(0, equals)).c_str(), AnsiFromWide(assignment.substr(equals + 1)).c_str(),
                  1) == 0;
}

// Linux lets any process open, rename or replace a file that another holds
// open: what tells a leak is a descriptor of this process that refers to it.
THold NotesFileHold(const std::wstring& path, bool) {
  struct stat notes;
  if (::stat(Utf8Path(path).c_str(), &notes) != 0) return THold::ProbeFailed;
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (descriptors == nullptr) return THold::ProbeFailed;
  THold hold = THold::Free;
  while (dirent* entry = ::readdir(descriptors)) {
    struct stat opened;
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    if (entry->d_name[0] != '.' && ::stat(link.c_str(), &opened) == 0 && SameFile(opened, notes))
      hold = THold::OpenInThisProcess;
  }
  ::closedir(descriptors);
  return hold;
}
