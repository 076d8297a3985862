// Loading the plugin library and resolving its entry points by name.
#include "host/plugin_api.h"

#include <cstdio>

namespace {

template <typename TFunction>
bool Resolve(HMODULE library, const char* name, TFunction& function, std::string& error) {
  function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
  if (function == nullptr) error += std::string(error.empty() ? "" : ", ") + name;
  return function != nullptr;
}

// The plugin is not expected to call back; if it does, the run says so.
int VELNOR_CALL ProgressCallback(int, char*, char*, int) {
  std::fprintf(stderr, "plugin called the progress callback\n");
  return 0;
}

void VELNOR_CALL LogCallback(int, int, char*) { std::fprintf(stderr, "plugin called the log callback\n"); }

BOOL VELNOR_CALL RequestCallback(int, int, char*, char*, char*, int) {
  std::fprintf(stderr, "plugin called the request callback\n");
  return FALSE;
}

}  // namespace

bool LoadPlugin(const std::wstring& path, TPluginApi& api, std::string& error) {
  api.library = ::LoadLibraryW(path.c_str());
  if (api.library == nullptr) {
    error = "cannot load the plugin library";
    return false;
  }
  HMODULE library = api.library;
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
  return all;
}

void InitPlugin(const TPluginApi& api) { api.FsInit(1, ProgressCallback, LogCallback, RequestCallback); }
