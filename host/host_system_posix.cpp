// The host program's seam to Linux: the library through dlopen, the
// character set of the user's locale as the ANSI code page (as the plugin
// takes it), message boxes through the function that Double Commander hands
// a plugin at load (ExtensionInitialize), local files named in UTF-8.
#include <dirent.h>
#include <dlfcn.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return HostMain(words);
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

bool LocalPathExists(const std::wstring& path) {
  struct stat status;
  return ::lstat(Utf8Path(path).c_str(), &status) == 0;
}

void CreateLocalFolder(const std::wstring& path) { ::mkdir(Utf8Path(path).c_str(), 0777); }

std::wstring LocalFilePath(const std::wstring& folder, const std::wstring& relative) {
  return folder + L"/" + relative;
}

TOpenFolder FolderForOpening() {
  const char* temporary = ::getenv("TMPDIR");
  if (temporary == nullptr || *temporary == '\0') return {L"/tmp/velnor", L"/tmp/velnor"};
  return {WideFromAnsi(temporary) + L"/velnor", L"$TMPDIR/velnor"};
}

bool InputIsInteractive() { return ::isatty(STDIN_FILENO) != 0; }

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
