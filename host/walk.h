// Walking the plugin's tree as the file manager does, and the checks made
// on the way: one folder listed at a time, each subfolder from inside its
// parent's listing, so that a walk holds only the entry it is at on each
// level, however large the tree.
#pragma once

#include <functional>
#include <string>

#include "host/commands.h"
#include "host/plugin_calls.h"

// Folders nested deeper than this are not listed (the run says so); no
// notes file nests this deep, and the walk's stack stays small.
inline constexpr int kDeepestLevel = 1000;

// Checks that the notes file is released (with --check-notes): after an
// operation, or during a listing. `inProcess` checks quickly from this
// process.
void CheckNotes(THostSession& session, const wchar_t* after, bool expectFree, bool inProcess = true);

// `name` inside the remote `folder`, with the separator the user wrote.
std::wstring JoinRemote(const THostSession& session, const std::wstring& folder, const std::wstring& name);

// The remote folder that holds `remote`.
std::wstring ParentOf(const std::wstring& remote);

// Calls `visit` for every entry of `folder` in listing order; for a folder
// entry, when `visit` answers true, walks it before the next entry. False
// when some folder nested too deep was left out (each said on standard
// error).
using TVisit = std::function<bool(const std::wstring& remote, const TEntry& entry)>;
bool WalkFolder(THostSession& session, const std::wstring& folder, const TVisit& visit, int depth = 0);

// Each entry of one folder, in listing order.
void ListEach(THostSession& session, const std::wstring& folder, const std::function<void(const TEntry&)>& take);

// True when `folder` is a folder of the tree: the root, one that has
// entries, or an empty one that its parent lists.
bool FolderIsThere(THostSession& session, const std::wstring& folder);
