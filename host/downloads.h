// One note's download as the file manager makes it, and what a failed one
// tells the user.
#pragma once

#include <string>

#include "host/commands.h"

enum class TCopied { Copied, Skipped, Failed };

// Downloads `remote` to `local` with the file manager's "file exists"
// protocol: an answer of "exists" is put to the user (or to --overwrite /
// --skip), and "overwrite" calls again. A failure is said on standard error
// with its reason. It runs within a download operation, which may hold the
// notes file until its end.
TCopied DownloadOne(THostSession& session, const std::wstring& remote, const std::wstring& local);

// Says on standard error that `remote` could not be copied to `local` (or
// read, when `local` is a file of this run's own): the plugin's result and
// what it means.
void ReportFailure(THostSession& session, int result, const std::wstring& remote, const std::wstring& local,
                   bool ownLocalFile = false);
