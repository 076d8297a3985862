// The host program's commands: one per run, as the file manager would drive
// the plugin for that user action.
#pragma once

#include <string>
#include <vector>

#include "host/host_system.h"
#include "host/plugin_api.h"

enum class TExistsAnswer { Ask, Overwrite, Skip };

struct THostSession {
  TPluginApi api;
  HWND mainWindow = nullptr;      // stands in for the file manager's main window (Windows)
  wchar_t remoteSeparator = kRemoteSeparator;  // the one the user wrote remote paths with
  TExistsAnswer whenExists = TExistsAnswer::Ask;
  std::wstring notesToCheck;      // when set: the notes file, checked after every operation
  bool checksFailed = false;
  bool refusedNames = false;      // an entry's name would have led a copy out of its folder
};

// Each returns the program's exit code: 0 when the plugin answered as a
// file manager expects, 1 when an operation failed.
int ListCommand(THostSession& session, const std::wstring& path, bool recursive);
int GetCommand(THostSession& session, const std::wstring& remote, const std::wstring& local);
int GetTreeCommand(THostSession& session, const std::wstring& folder, const std::wstring& localFolder);
int ExecuteCommand(THostSession& session, const std::wstring& remote, const std::wstring& verb);
int OpenCommand(THostSession& session, const std::wstring& remote);
int FieldsCommand(THostSession& session, const std::wstring& remote, bool recursive);
int ViewCommand(THostSession& session);
int RootCommand(THostSession& session);
