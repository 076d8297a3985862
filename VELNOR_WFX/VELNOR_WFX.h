// The plugin's exported entry points, as the file manager calls them.
#pragma once

#include "PLUGIN_Types/plugin_types.h"

extern "C" {

VELNOR_EXPORT int VELNOR_CALL FsInit(int pluginNumber, TProgressProc progress, TLogProc log, TRequestProc request);
VELNOR_EXPORT HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData);
VELNOR_EXPORT BOOL VELNOR_CALL FsFindNext(HANDLE handle, TFindData* findData);
VELNOR_EXPORT int VELNOR_CALL FsFindClose(HANDLE handle);
VELNOR_EXPORT int VELNOR_CALL FsGetFile(char* remoteName, char* localName, int copyFlags, TRemoteInfo* remoteInfo);
VELNOR_EXPORT int VELNOR_CALL FsExecuteFile(HWND ownerWindow, char* remoteName, char* verb);
VELNOR_EXPORT void VELNOR_CALL FsStatusInfo(char* remoteFolder, int startOrEnd, int operation);
VELNOR_EXPORT void VELNOR_CALL FsGetDefRootName(char* name, int size);
VELNOR_EXPORT BOOL VELNOR_CALL FsDeleteFile(char* remoteName);
VELNOR_EXPORT int VELNOR_CALL FsContentGetSupportedField(int fieldIndex, char* fieldName, char* units, int size);
VELNOR_EXPORT int VELNOR_CALL FsContentGetValue(char* remoteName, int fieldIndex, int unitIndex, void* value,
                                                int size, int flags);
VELNOR_EXPORT BOOL VELNOR_CALL FsContentGetDefaultView(char* contents, char* headers, char* widths, char* options,
                                                       int size);

// The Unicode twins. Listing handles are shared by both sets: a listing that
// FsFindFirst or FsFindFirstW started goes on through either FsFindNext.
VELNOR_EXPORT int VELNOR_CALL FsInitW(int pluginNumber, TProgressProcW progress, TLogProcW log, TRequestProcW request);
VELNOR_EXPORT HANDLE VELNOR_CALL FsFindFirstW(TWideChar* path, TFindDataW* findData);
VELNOR_EXPORT BOOL VELNOR_CALL FsFindNextW(HANDLE handle, TFindDataW* findData);
VELNOR_EXPORT int VELNOR_CALL FsGetFileW(TWideChar* remoteName, TWideChar* localName, int copyFlags, TRemoteInfo* remoteInfo);
VELNOR_EXPORT int VELNOR_CALL FsExecuteFileW(HWND ownerWindow, TWideChar* remoteName, TWideChar* verb);
VELNOR_EXPORT void VELNOR_CALL FsStatusInfoW(TWideChar* remoteFolder, int startOrEnd, int operation);
VELNOR_EXPORT BOOL VELNOR_CALL FsDeleteFileW(TWideChar* remoteName);
VELNOR_EXPORT int VELNOR_CALL FsContentGetValueW(TWideChar* remoteName, int fieldIndex, int unitIndex, void* value,
                                                 int size, int flags);
VELNOR_EXPORT BOOL VELNOR_CALL FsContentGetDefaultViewW(TWideChar* contents, TWideChar* headers, TWideChar* widths,
                                                        TWideChar* options, int size);

#ifndef _WIN32
// Called by hosts on Linux that offer their own dialogs, before FsInit. The
// Windows libraries keep their export table and do not have it.
VELNOR_EXPORT void VELNOR_CALL ExtensionInitialize(TExtensionStartupInfo* startupInfo);
#endif

}  // extern "C"
