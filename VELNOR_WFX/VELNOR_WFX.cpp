// The entry points the file manager calls. Each one is a thin shell around a
// routine of PLUGIN_Main: it takes the host's arguments, runs the routine on
// the plugin's state under its lock, and turns every failure, exceptions
// included, into the result the host expects. The ANSI and the Unicode entry
// points share one implementation each, written on the plugin's character
// type for the set (TChar: char for ANSI, char16_t for UTF-16; see
// tag_types/host_form.h), which each entry point names; the host's text comes
// in as THostChar (char, or the host's UTF-16 unit). The character type ends
// here: a remote name becomes the entry it names (remote_names.h), a local
// path UTF-16, and what the routines hand back (entries, field values, box
// texts) is written here in the host's form.
#include "VELNOR_WFX/VELNOR_WFX.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "PLUGIN_Main/content_fields.h"
#include "PLUGIN_Main/download.h"
#include "PLUGIN_Main/download_operations.h"
#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Main/notes_trouble.h"
#include "PLUGIN_Main/opening.h"
#include "PLUGIN_Main/properties.h"
#include "VELNOR_WFX/field_values.h"
#include "VELNOR_WFX/find_records.h"
#include "VELNOR_WFX/host_window.h"
#include "VELNOR_WFX/plugin_state.h"
#include "VELNOR_WFX/remote_names.h"
#include "VELNOR_WFX/startup.h"
#include "platform/platform.h"
#include "tag_types/host_form.h"

namespace {

constexpr std::string_view kDefaultRootName = "Velnor";
constexpr std::u16string_view kInstalledText = u"Installation succeful";
constexpr std::u16string_view kInstalledCaption = u"Information";
constexpr unsigned kInstalledBoxStyle = 0x40;  // an information icon and an OK button
constexpr std::string_view kOpenVerb = "open";
constexpr std::string_view kPropertiesVerb = "properties";

// FsInit and FsInitW: the progress callback of the set the host calls is
// kept, the log and request callbacks are not (the plugin never calls them).
template <typename TProgressOf>
int KeepHostLink(int pluginNumber, TProgressOf THostLink::*kept, TProgressOf progress) {
  try {
    TPluginState& state = PluginState();
    std::lock_guard lock(state.lock);
    state.host.pluginNumber = pluginNumber;
    state.host.*kept = progress;
  } catch (...) {
  }
  return 0;
}

// Runs `body` on the plugin's state under its lock, the settings read first
// when this is the first call that needs them; an exception becomes
// `failure`, so that none reaches the host. A call that found the notes file
// changed leaves the open listings of older trees their folders alone.
template <typename TResult, typename TBody>
TResult Guarded(TResult failure, TBody body) {
  try {
    TPluginState& state = PluginState();
    std::lock_guard lock(state.lock);
    StartOnFirstUse(state);
    TResult result = body(state);
    KeepFoldersOfOlderTrees(state.listings, state.notes.model);
    return result;
  } catch (...) {
    return failure;
  }
}

// A zero-terminated string from the host in the plugin's form.
// Measured first, so that the copy is made in one allocation.
template <typename TChar, typename THostChar>
std::basic_string<TChar> HostText(const THostChar* text) {
  const THostChar* end = text;
  while (*end != 0) ++end;
  std::basic_string<TChar> copy(static_cast<std::size_t>(end - text), TChar{});
  std::transform(text, end, copy.begin(), [](THostChar unit) { return static_cast<TChar>(unit); });
  return copy;
}

template <typename TChar>
bool IsVerb(const std::basic_string<TChar>& verb, std::string_view known) {
  return std::equal(verb.begin(), verb.end(), known.begin(), known.end(),
                    [](TChar unit, char ascii) { return unit == static_cast<TChar>(ascii); });
}

// Copies `text` into a host buffer of `size` units, cut to fit, zero-terminated.
template <typename THostChar>
void CopyToBuffer(std::string_view text, THostChar* buffer, int size) {
  if (buffer == nullptr || size < 1) return;
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(text.begin(), length, buffer);
  buffer[length] = 0;
}

HANDLE AsHandle(std::uintptr_t listing) { return reinterpret_cast<HANDLE>(listing); }
std::uintptr_t AsListing(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// The root path: separators only ("\\" from Total Commander, "/" from
// Double Commander on Linux).
template <typename THostChar>
bool IsRootPath(const THostChar* path) {
  if (path == nullptr || *path == 0) return false;
  for (; *path != 0; ++path) {
    if (*path != '\\' && *path != '/') return false;
  }
  return true;
}

// At the root, a notes file that cannot be found or read is explained once;
// the lock is not held while the box is up.
template <typename THostChar>
void TellNotesTrouble(const THostChar* path) {
  if (!IsRootPath(path)) return;
  std::optional<std::u16string> text =
      Guarded(std::optional<std::u16string>(), [](TPluginState& state) { return TroubleToTell(state.notes); });
  try {
    if (text) platform::ShowMessageBox(FindHostWindow(), *text, kTroubleCaption, kTroubleBoxStyle);
  } catch (...) {
  }
}

// The record of an entry a listing hands out, named as the set of TChar
// names it.
template <typename TChar>
void FillFindData(const TListingItem& item, TFindDataOf<TChar>& record) {
  MakeFindData<TChar>(item.model->entries[item.entry], ShownName<TChar>(*item.model, item.entry), item.size, record);
}

template <typename TChar, typename THostChar>
HANDLE FindFirst(const THostChar* path, TFindDataOf<TChar>* findData) {
  std::optional<std::uintptr_t> listing = Guarded(std::optional<std::uintptr_t>(), [&](TPluginState& state) {
    if (!path || !findData) return std::optional<std::uintptr_t>();
    TRemoteEntry folder = RemoteEntryOf(state.notes, HostText<TChar>(path));
    TListingItem first;
    std::optional<std::uintptr_t> started = StartListing(state.notes, state.listings, folder, first);
    if (started) FillFindData<TChar>(first, *findData);
    return started;
  });
  TellNotesTrouble(path);
  if (listing) return AsHandle(*listing);
  platform::SetLastErrorCode(kErrorNoMoreFiles);
  return kNoListing;
}

template <typename TChar>
BOOL FindNext(HANDLE handle, TFindDataOf<TChar>* findData) {
  bool filled = Guarded(false, [&](TPluginState& state) {
    TListingItem next;
    if (!findData || !ContinueListing(state.listings, AsListing(handle), next)) return false;
    FillFindData<TChar>(next, *findData);
    return true;
  });
  return filled ? kEntryFilled : kNoMoreEntries;
}

// A string of the plugin's form in the form of a host's callback: of the
// plugin's form TCallbackForm, in units of the callback's THostChar.
template <typename TCallbackForm, typename THostChar, typename TChar>
std::basic_string<THostChar> CallbackText(const std::basic_string<TChar>& text) {
  auto converted = THostForm<TCallbackForm>::FromUtf16(THostForm<TChar>::ToUtf16(text));
  return std::basic_string<THostChar>(converted.begin(), converted.end());
}

// The host's progress callback for one download, called with the names as
// the host passed them; the callback of the same set as the download's entry
// point when the host gave one, else the other. Nothing when it gave none.
template <typename TCallbackForm, typename THostChar, typename TCallback, typename TChar>
TProgress ProgressThrough(TCallback callback, int pluginNumber, const std::basic_string<TChar>& remote,
                          const std::basic_string<TChar>& local) {
  return [callback, pluginNumber, source = CallbackText<TCallbackForm, THostChar>(remote),
          target = CallbackText<TCallbackForm, THostChar>(local)](int percent) mutable {
    return callback(pluginNumber, source.data(), target.data(), percent) == 0;
  };
}

template <typename TChar>
TProgress HostProgress(const THostLink& host, const std::basic_string<TChar>& remote,
                       const std::basic_string<TChar>& local) {
  bool unicodeFirst = THostForm<TChar>::kUnicode || !host.progress;
  if (host.progressW && unicodeFirst)
    return ProgressThrough<char16_t, TWideChar>(host.progressW, host.pluginNumber, remote, local);
  if (host.progress) return ProgressThrough<char, char>(host.progress, host.pluginNumber, remote, local);
  return {};
}

// The local path of a copy as the platform opens it, UTF-16; nothing for
// one longer than the host's form of it holds (the ANSI hosts' buffers).
template <typename TChar>
std::optional<std::u16string> LocalPath(const std::basic_string<TChar>& local) {
  if (local.size() > THostForm<TChar>::HostPathLimit(platform::FileNameRules())) return std::nullopt;
  return THostForm<TChar>::ToUtf16(local);
}

// An exception on the way (a failed allocation) leaves the local file as it
// was, and is told as a write error: the copy was not made.
template <typename TChar, typename THostChar>
int GetFile(const THostChar* remoteName, const THostChar* localName, int copyFlags) {
  return Guarded(kFileWriteError, [&](TPluginState& state) {
    if (!remoteName) return kFileNotFound;
    if (!localName) return kFileWriteError;
    std::basic_string<TChar> remote = HostText<TChar>(remoteName), local = HostText<TChar>(localName);
    TProgress progress = HostProgress(state.host, remote, local);
    TRemoteEntry note = RemoteNoteToCopy(state.notes, remote);
    return DownloadNote(state.notes, note, LocalPath(local), copyFlags, progress);
  });
}

// "open" on a note: the host downloads it and opens it itself. A folder it
// enters itself. "properties" shows the note's box; the lock is not held
// while the box is up, as the host's windows keep running meanwhile.
template <typename TChar, typename THostChar>
int ExecuteFile(HWND ownerWindow, const THostChar* remoteName, const THostChar* verb) {
  if (!remoteName || !verb) return kExecuteDone;
  std::basic_string<TChar> remote = HostText<TChar>(remoteName), verbText = HostText<TChar>(verb);
  if (IsVerb(verbText, kOpenVerb)) {
    return Guarded(kExecuteDone, [&](TPluginState& state) {
      return IsNote(RemoteEntryOf(state.notes, remote)) ? kExecuteYourself : kExecuteDone;
    });
  }
  if (IsVerb(verbText, kPropertiesVerb)) {
    std::optional<std::u16string> text = Guarded(std::optional<std::u16string>(), [&](TPluginState& state) {
      return NotePropertiesText(state.notes, RemoteEntryOf(state.notes, remote));
    });
    try {
      if (text) platform::ShowMessageBox(ownerWindow, *text, kPropertiesCaption, kPropertiesBoxStyle);
    } catch (...) {
    }
  }
  return kExecuteDone;
}

void StatusInfo(int startOrEnd, int operation) {
  Guarded(false, [&](TPluginState& state) {
    TrackOperation(state.notes, startOrEnd, operation);
    return true;
  });
}

template <typename TChar, typename THostChar>
int ContentGetValue(const THostChar* remoteName, int fieldIndex, void* value, int size) {
  return Guarded(kFieldFileError, [&](TPluginState& state) {
    if (!remoteName) return kFieldFileError;
    TRemoteEntry entry = RemoteEntryOf(state.notes, HostText<TChar>(remoteName));
    return WriteFieldValue<TChar>(ContentValue(state.notes, entry, fieldIndex), value, size);
  });
}

template <typename THostChar>
BOOL ContentGetDefaultView(THostChar* contents, THostChar* headers, THostChar* widths, THostChar* options,
                           int size) {
  const TDefaultView& view = kDefaultView;
  for (std::string_view part : {view.contents, view.headers, view.widths, view.options}) {
    if (static_cast<int>(part.size()) >= size) return 0;
  }
  CopyToBuffer(view.contents, contents, size);
  CopyToBuffer(view.headers, headers, size);
  CopyToBuffer(view.widths, widths, size);
  CopyToBuffer(view.options, options, size);
  return 1;
}

}  // namespace

extern "C" {

int VELNOR_CALL FsInit(int pluginNumber, TProgressProc progress, TLogProc, TRequestProc) {
  return KeepHostLink(pluginNumber, &THostLink::progress, progress);
}

HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData) { return FindFirst<char>(path, findData); }

BOOL VELNOR_CALL FsFindNext(HANDLE handle, TFindData* findData) { return FindNext<char>(handle, findData); }

int VELNOR_CALL FsFindClose(HANDLE handle) {
  Guarded(false, [&](TPluginState& state) {
    EndListing(state.listings, AsListing(handle));
    return true;
  });
  return 0;
}

int VELNOR_CALL FsGetFile(char* remoteName, char* localName, int copyFlags, TRemoteInfo*) {
  return GetFile<char>(remoteName, localName, copyFlags);
}

int VELNOR_CALL FsExecuteFile(HWND ownerWindow, char* remoteName, char* verb) {
  return ExecuteFile<char>(ownerWindow, remoteName, verb);
}

void VELNOR_CALL FsStatusInfo(char*, int startOrEnd, int operation) { StatusInfo(startOrEnd, operation); }

void VELNOR_CALL FsGetDefRootName(char* name, int size) {
  CopyToBuffer(kDefaultRootName, name, size);
  try {
    platform::ShowMessageBox(FindHostWindow(), kInstalledText, kInstalledCaption, kInstalledBoxStyle);
  } catch (...) {
  }
}

BOOL VELNOR_CALL FsDeleteFile(char*) { return 0; }  // the tree is read-only: nothing is ever deleted

int VELNOR_CALL FsContentGetSupportedField(int fieldIndex, char* fieldName, char* units, int size) {
  std::optional<TFieldInfo> field = ContentFieldInfo(fieldIndex);
  if (!field) return kFieldTypeNone;
  CopyToBuffer(field->name, fieldName, size);
  CopyToBuffer("", units, size);  // no field has units
  return field->type;
}

int VELNOR_CALL FsContentGetValue(char* remoteName, int fieldIndex, int, void* value, int size, int) {
  return ContentGetValue<char>(remoteName, fieldIndex, value, size);
}

BOOL VELNOR_CALL FsContentGetDefaultView(char* contents, char* headers, char* widths, char* options, int size) {
  return ContentGetDefaultView(contents, headers, widths, options, size);
}

// The Unicode entry points: the same operations on UTF-16 names and paths.

int VELNOR_CALL FsInitW(int pluginNumber, TProgressProcW progress, TLogProcW, TRequestProcW) {
  return KeepHostLink(pluginNumber, &THostLink::progressW, progress);
}

HANDLE VELNOR_CALL FsFindFirstW(TWideChar* path, TFindDataW* findData) { return FindFirst<char16_t>(path, findData); }

BOOL VELNOR_CALL FsFindNextW(HANDLE handle, TFindDataW* findData) { return FindNext<char16_t>(handle, findData); }

int VELNOR_CALL FsGetFileW(TWideChar* remoteName, TWideChar* localName, int copyFlags, TRemoteInfo*) {
  return GetFile<char16_t>(remoteName, localName, copyFlags);
}

int VELNOR_CALL FsExecuteFileW(HWND ownerWindow, TWideChar* remoteName, TWideChar* verb) {
  return ExecuteFile<char16_t>(ownerWindow, remoteName, verb);
}

void VELNOR_CALL FsStatusInfoW(TWideChar*, int startOrEnd, int operation) { StatusInfo(startOrEnd, operation); }

BOOL VELNOR_CALL FsDeleteFileW(TWideChar*) { return 0; }

int VELNOR_CALL FsContentGetValueW(TWideChar* remoteName, int fieldIndex, int, void* value, int size, int) {
  return ContentGetValue<char16_t>(remoteName, fieldIndex, value, size);
}

BOOL VELNOR_CALL FsContentGetDefaultViewW(TWideChar* contents, TWideChar* headers, TWideChar* widths,
                                          TWideChar* options, int size) {
  return ContentGetDefaultView(contents, headers, widths, options, size);
}

#ifndef _WIN32
// Boxes go through the host's own message box from now on. The function is
// copied: the host's structure need not outlive the call.
void VELNOR_CALL ExtensionInitialize(TExtensionStartupInfo* startupInfo) {
  try {
    constexpr std::size_t kNeededSize = offsetof(TExtensionStartupInfo, MessageBox) + sizeof(void*);
    if (startupInfo != nullptr && startupInfo->StructSize >= kNeededSize) {
      platform::UseHostMessageBox(startupInfo->MessageBox);
    }
  } catch (...) {
  }
}
#endif

}  // extern "C"
