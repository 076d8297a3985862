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
  bool askedWhyNotesFail = false; // the root was listed once more for the plugin to say why
  bool inDownloads = false;       // within a download operation, which may hold the notes file
};

// Each returns the program's exit code: 0 when the plugin answered as a
// file manager expects, 1 when an operation failed (said on standard error).
int ListCommand(THostSession& session, const std::wstring& path, bool recursive);
int GetCommand(THostSession& session, const std::wstring& remote, const std::wstring& local);
int GetTreeCommand(THostSession& session, const std::wstring& folder, const std::wstring& localFolder);
// The text of one note, as its copy holds it, on standard output.
int CatCommand(THostSession& session, const std::wstring& remote);
// The notes below `folder` whose copies hold `text` (with `ignoreCase`,
// without regard to case), one remote path a line; 1 also when none does.
int GrepCommand(THostSession& session, const std::wstring& text, bool ignoreCase, const std::wstring& folder);
int ExecuteCommand(THostSession& session, const std::wstring& remote, const std::wstring& verb);
int OpenCommand(THostSession& session, const std::wstring& remote);
int FieldsCommand(THostSession& session, const std::wstring& remote, bool recursive);
int ViewCommand(THostSession& session);
int RootCommand(THostSession& session);
