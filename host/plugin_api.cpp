// Loading the plugin library and resolving its entry points by name.
#include "host/plugin_api.h"

#include <cstdio>

namespace {

// The entry point `name`, or nullptr; a missing one is added to `missing`.
template <typename TFunction>
void Resolve(TLibrary library, const char* name, TFunction& function, std::string& missing) {
  function = reinterpret_cast<TFunction>(LibraryFunction(library, name));
  if (function == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
}

// Downloads report their progress; the run goes on, as a user who does not
// stop it. The other callbacks the plugin is not expected to call; if it
// does, the run says so.
int VELNOR_CALL ProgressCallback(int, char*, char*, int) { return 0; }

void VELNOR_CALL LogCallback(int, int, char*) { std::fprintf(stderr, "plugin called the log callback\n"); }

BOOL VELNOR_CALL RequestCallback(int, int, char*, char*, char*, int) {
  std::fprintf(stderr, "plugin called the request callback\n");
  return 0;
}

int VELNOR_CALL ProgressCallbackW(int, TWideChar*, TWideChar*, int) { return 0; }
void VELNOR_CALL LogCallbackW(int, int, TWideChar*) { LogCallback(0, 0, nullptr); }
BOOL VELNOR_CALL RequestCallbackW(int, int, TWideChar*, TWideChar*, TWideChar*, int) {
  return RequestCallback(0, 0, nullptr, nullptr, nullptr, 0);
}

}  // namespace

bool LoadPlugin(const std::wstring& path, bool ansiOnly, TPluginApi& api, std::string& error) {
  api.library = OpenLibrary(path, error);
  if (api.library == nullptr) return false;
  std::string missing;
#define VELNOR_RESOLVE(name) Resolve(api.library, #name, api.name, missing);
  VELNOR_FOR_EACH_EXPORT(VELNOR_RESOLVE)
#undef VELNOR_RESOLVE
  if (!missing.empty()) {
    error = "the plugin does not export " + missing;
    return false;
  }
  api.unicode = !ansiOnly;
  return true;
}

void InitPlugin(const TPluginApi& api) {
  if (api.unicode) {
    api.FsInitW(1, ProgressCallbackW, LogCallbackW, RequestCallbackW);
  } else {
    api.FsInit(1, ProgressCallback, LogCallback, RequestCallback);
  }
}
