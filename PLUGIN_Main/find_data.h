// Find records: how a folder or a note appears to the host in a listing,
// through the ANSI entry points (TFindData) or the Unicode ones (TFindDataW).
#pragma once

#include "PLUGIN_Types/plugin_types.h"
#include "tag_types/records.h"

// A directory under the folder's shown name, dated by its creation stamp.
void MakeFolderFindData(const TOperaNoteDir& folder, TFindData& record);
void MakeFolderFindData(const TOperaNoteDir& folder, TFindDataW& record);

// A file under the note's shown name, dated by its creation stamp, with the
// note's ID in the size field.
void MakeNoteFindData(const TOperaNoteEntry& note, TFindData& record);
void MakeNoteFindData(const TOperaNoteEntry& note, TFindDataW& record);
