// Loading the plugin library and resolving its entry points by name.
#include "host/plugin_api.h"

#include <cstdio>

namespace {

template <typename TFunction>
bool Resolve(TLibrary library, const char* name, TFunction& function, std::string& error) {
  function = reinterpret_cast<TFunction>(LibraryFunction(library, name));
  if (function == nullptr) error += std::string(error.empty() ? "" : ", ") + name;
  return function != nullptr;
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

bool ResolveUnicodeSet(TLibrary library, TPluginApi& api) {
  std::string missing;
  bool all = true;
  all &= Resolve(library, "FsInitW", api.FsInitW, missing);
  all &= Resolve(library, "FsFindFirstW", api.FsFindFirstW, missing);
  all &= Resolve(library, "FsFindNextW", api.FsFindNextW, missing);
  all &= Resolve(library, "FsGetFileW", api.FsGetFileW, missing);
  all &= Resolve(library, "FsExecuteFileW", api.FsExecuteFileW, missing);
  all &= Resolve(library, "FsStatusInfoW", api.FsStatusInfoW, missing);
  all &= Resolve(library, "FsDeleteFileW", api.FsDeleteFileW, missing);
  return all;
}

}  // namespace

bool LoadPlugin(const std::wstring& path, bool ansiOnly, TPluginApi& api, std::string& error) {
  api.library = OpenLibrary(path, error);
  if (api.library == nullptr) return false;
  TLibrary library = api.library;
  bool all = true;
  all &= Resolve(library, "FsInit", api.FsInit, error);
  all &= Resolve(library, "FsFindFirst", api.FsFindFirst, error);
  all &= Resolve(library, "FsFindNext", api.FsFindNext, error);
  all &= Resolve(library, "FsFindClose", api.FsFindClose, error);
  all &= Resolve(library, "FsGetFile", api.FsGetFile, error);
  all &= Resolve(library, "FsExecuteFile", api.FsExecuteFile, error);
  all &= Resolve(library, "FsStatusInfo", api.FsStatusInfo, error);
  all &= Resolve(library, "FsGetDefRootName", api.FsGetDefRootName, error);
  all &= Resolve(library, "FsDeleteFile", api.FsDeleteFile, error);
  all &= Resolve(library, "FsContentGetSupportedField", api.FsContentGetSupportedField, error);
  if (!all) error = "the plugin does not export " + error;
  api.unicode = all && !ansiOnly && ResolveUnicodeSet(library, api);
  std::string optional;
  Resolve(library, "FsContentGetValue", api.FsContentGetValue, optional);
  Resolve(library, "FsContentGetDefaultView", api.FsContentGetDefaultView, optional);
  if (api.unicode) {
    Resolve(library, "FsContentGetValueW", api.FsContentGetValueW, optional);
    Resolve(library, "FsContentGetDefaultViewW", api.FsContentGetDefaultViewW, optional);
  }
  return all;
}

void InitPlugin(const TPluginApi& api) {
  if (api.unicode) {
    api.FsInitW(1, ProgressCallbackW, LogCallbackW, RequestCallbackW);
  } else {
    api.FsInit(1, ProgressCallback, LogCallback, RequestCallback);
  }
}
