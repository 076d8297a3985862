// The file manager's plugin interface, as the plugin sees it: the values it
// exchanges with the host and the types of its entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PLUGIN_Types/host_types.h"

// The find record that describes one entry of a listed folder, for the ANSI
// and for the Unicode entry points.
using TFindData = WIN32_FIND_DATAA;
using TFindDataW = WIN32_FIND_DATAW;

inline constexpr std::size_t kFileNameCapacity = 260;  // characters, with the final zero
inline constexpr DWORD kDirectoryAttribute = 0x10;

// Results of FsFindFirst and FsFindNext.
inline const HANDLE kNoListing = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
inline constexpr BOOL kEntryFilled = -1;
inline constexpr BOOL kNoMoreEntries = 0;

// The last-error value that tells the host "nothing (more) to list".
inline constexpr DWORD kErrorNoMoreFiles = 18;

// Results of FsGetFile.
enum TFileResult : int {
  kFileOk = 0,
  kFileExists = 1,
  kFileNotFound = 2,
  kFileReadError = 3,
  kFileWriteError = 4,
  kFileUserAbort = 5,
  kFileNotSupported = 6,
};

// Results of FsExecuteFile.
inline constexpr int kExecuteDone = 0;
inline constexpr int kExecuteYourself = -1;  // the host downloads the file and opens it itself

// Copy flags passed to FsGetFile.
inline constexpr int kCopyOverwrite = 1;
inline constexpr int kCopyResume = 2;
inline constexpr int kCopyMove = 4;
inline constexpr int kCopyExistsSameCase = 8;
inline constexpr int kCopyExistsDifferentCase = 16;

// FsStatusInfo: start or end of an operation, and the operations that matter.
inline constexpr int kStatusStart = 0;
inline constexpr int kStatusEnd = 1;
inline constexpr int kOperationGetSingle = 2;
inline constexpr int kOperationGetMultiple = 3;
inline constexpr int kOperationSearchText = 14;
inline constexpr int kOperationGetMultipleInThread = 19;

// Content fields: the types FsContentGetSupportedField declares and
// FsContentGetValue returns, each with the value it writes, and the results
// for no value. All of the interface's types are here, so that a new field
// of any of them is a row of the plugin's table of fields alone.
inline constexpr int kFieldTypeNone = 0;       // no more fields
inline constexpr int kFieldTypeNumeric32 = 1;  // a 32-bit integer
inline constexpr int kFieldTypeNumeric64 = 2;  // a 64-bit integer
inline constexpr int kFieldTypeDate = 4;       // TFieldDate
inline constexpr int kFieldTypeTime = 5;       // TFieldTime
inline constexpr int kFieldTypeBoolean = 6;    // a 32-bit integer, 0 for false
inline constexpr int kFieldTypeText = 8;       // ANSI text, zero-terminated
inline constexpr int kFieldTypeFullText = 9;   // ANSI text that the host searches and does not show
inline constexpr int kFieldTypeDateTime = 10;  // a FILETIME, UTC
inline constexpr int kFieldTypeWideText = 11;  // returned by FsContentGetValueW for a text field
inline constexpr int kFieldNoSuchField = -1;
inline constexpr int kFieldFileError = -2;
inline constexpr int kFieldEmpty = -3;

struct TFieldDate {
  std::uint16_t year, month, day;
};
struct TFieldTime {
  std::uint16_t hour, minute, second;
};

// What differs between the two sets of entry points, by the plugin's
// character type for each (tag_types/host_form.h): char for the ANSI set,
// char16_t for the Unicode one.
template <typename TChar>
struct TEntryPointSet;

template <>
struct TEntryPointSet<char> {
  using TFindRecord = TFindData;
  static constexpr int kTextFieldType = kFieldTypeText;
};

template <>
struct TEntryPointSet<char16_t> {
  using TFindRecord = TFindDataW;
  static constexpr int kTextFieldType = kFieldTypeWideText;
};

template <typename TChar>
using TFindDataOf = typename TEntryPointSet<TChar>::TFindRecord;

// What the host tells FsGetFile of the remote file; the plugin does not read it.
struct TRemoteInfo {
  DWORD SizeLow;
  DWORD SizeHigh;
  FILETIME LastWriteTime;
  int Attr;
};

// Callbacks handed to FsInit. Downloads call the progress callback; the
// others the plugin never calls.
using TProgressProc = int(VELNOR_CALL*)(int pluginNumber, char* sourceName, char* targetName,
                                        int percentDone);
using TLogProc = void(VELNOR_CALL*)(int pluginNumber, int messageType, char* logText);
using TRequestProc = BOOL(VELNOR_CALL*)(int pluginNumber, int requestType, char* customTitle,
                                        char* customText, char* returnedText, int maxLength);
using TProgressProcW = int(VELNOR_CALL*)(int pluginNumber, TWideChar* sourceName, TWideChar* targetName,
                                         int percentDone);
using TLogProcW = void(VELNOR_CALL*)(int pluginNumber, int messageType, TWideChar* logText);
using TRequestProcW = BOOL(VELNOR_CALL*)(int pluginNumber, int requestType, TWideChar* customTitle,
                                         TWideChar* customText, TWideChar* returnedText, int maxLength);

#ifndef _WIN32
// What a host on Linux hands to ExtensionInitialize at load (packed, as the
// host lays it out). The plugin reads only the size and the message box
// function; the fields after that are not declared.
#pragma pack(push, 1)
struct TExtensionStartupInfo {
  std::uint32_t StructSize;
  char PluginDir[16384];
  char PluginConfDir[16384];
  void* InputBox;
  int (*MessageBox)(char* text, char* caption, long flags);  // UTF-8 texts, Windows flags
};
#pragma pack(pop)
#endif
