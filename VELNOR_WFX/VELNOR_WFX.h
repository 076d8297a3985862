// The plugin's exported entry points, as the file manager calls them.
#pragma once

#include "PLUGIN_Types/plugin_types.h"

extern "C" {

int VELNOR_CALL FsInit(int pluginNumber, TProgressProc progress, TLogProc log, TRequestProc request);
HANDLE VELNOR_CALL FsFindFirst(char* path, TFindData* findData);
BOOL VELNOR_CALL FsFindNext(HANDLE handle, TFindData* findData);
int VELNOR_CALL FsFindClose(HANDLE handle);
int VELNOR_CALL FsGetFile(char* remoteName, char* localName, int copyFlags, TRemoteInfo* remoteInfo);
int VELNOR_CALL FsExecuteFile(HWND ownerWindow, char* remoteName, char* verb);
void VELNOR_CALL FsStatusInfo(char* remoteFolder, int startOrEnd, int operation);
void VELNOR_CALL FsGetDefRootName(char* name, int size);
BOOL VELNOR_CALL FsDeleteFile(char* remoteName);
int VELNOR_CALL FsContentGetSupportedField(int fieldIndex, char* fieldName, char* units, int size);

// The Unicode twins; FsFindNext, FsFindNextW and FsFindClose continue and end
// a listing that either FsFindFirst or FsFindFirstW started.
int VELNOR_CALL FsInitW(int pluginNumber, TProgressProcW progress, TLogProcW log, TRequestProcW request);
HANDLE VELNOR_CALL FsFindFirstW(TWideChar* path, TFindDataW* findData);
BOOL VELNOR_CALL FsFindNextW(HANDLE handle, TFindDataW* findData);
int VELNOR_CALL FsGetFileW(TWideChar* remoteName, TWideChar* localName, int copyFlags, TRemoteInfo* remoteInfo);
int VELNOR_CALL FsExecuteFileW(HWND ownerWindow, TWideChar* remoteName, TWideChar* verb);
void VELNOR_CALL FsStatusInfoW(TWideChar* remoteFolder, int startOrEnd, int operation);
BOOL VELNOR_CALL FsDeleteFileW(TWideChar* remoteName);

}  // extern "C"
