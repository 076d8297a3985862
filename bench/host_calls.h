// The plugin's exports called as the file manager calls them: one function
// for each thing the benchmarks ask of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PLUGIN_Types/plugin_types.h"

// Notes are named as users get them by default: with ".txt" after the title.
inline constexpr std::u16string_view kNoteExtension = u".txt";

// Points the plugin at `path`, its listings showing the notes' IDs in the
// size field or, with `sizesOfCopies`, the bytes of their copies
// (size=bytes), and forgets its model and listings.
void UseNotes(const std::string& path, bool sizesOfCopies = false);

// Entries that FsFindFirst and FsFindNext hand out for `path`; the names of
// the notes among them go to `noteNames`, and their sizes to `noteSizes`,
// when given.
int ListFolder(const std::string& path, std::vector<std::string>* noteNames = nullptr);
int ListFolderW(const std::u16string& path, std::vector<std::u16string>* noteNames = nullptr,
                std::vector<std::uint64_t>* noteSizes = nullptr);

// One download, replacing what is there; true when the plugin reports success.
bool GetFile(const std::string& remote, const std::string& local);
bool GetFileW(const std::u16string& remote, const std::u16string& local);

// The properties box of a note; true when exactly one box was shown.
bool ShowProperties(const std::string& remote);

// The type FsContentGetValueW reports for field `field` of `remote`.
int FieldTypeW(const std::u16string& remote, int field);

// The type of each field the plugin declares, in the order of their
// indexes: FsContentGetSupportedField asked until it says there are no more.
std::vector<int> DeclaredFieldTypes();

// A remote path below `folder` ("\" between names, "\" alone for the root).
std::string Join(const std::string& folder, std::string_view name);
std::u16string Join(const std::u16string& folder, std::u16string_view name);

// The local file name (UTF-8) that the plugin writes for an ANSI name.
std::string LocalName(std::string_view ansiName);
