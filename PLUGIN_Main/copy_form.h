// What a copy of a note writes: the header its file starts with, then its
// text in the form planned for it, and how many bytes that makes. A download
// writes a copy by this plan, and a listing that shows the sizes of copies
// counts it: one rule for both, so that a size shown is the size written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PLUGIN_Main/note_at_place.h"
#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/plugin_settings.h"
#include "tag_types/note_text.h"

// What a copy of the note `note` of `model`, read at `place`, starts with
// (UTF-8, in pieces; null for nothing): the front matter of its title (as
// the note holds its first filled line, or as it is shown when it has none),
// date and whole address, read from its place as the text is. `place` must
// outlive it.
TStoredText CopyHeader(TNotesModel& model, std::uint32_t note, const TNoteAtPlace& place, TNoteHeader header);

// The form of a copy's text after `header`, read from `stored`; its bytes
// count the header too: they are the whole file's. A file that starts with a
// header is UTF-8 alone. Nothing when reading stopped or failed.
std::optional<TTextPlan> PlanCopy(const TStoredText& header, const TStoredText& stored);

// The whole file of a copy, made in one buffer: `header`, then the text of
// the note read at `place` in the form PlanCopy would choose; the same bytes
// as that plan writes. For a short note read whole, whose text is held whole
// meanwhile. Nothing when reading failed.
std::optional<std::string> CopyInOneBuffer(const TStoredText& header, const TNoteAtPlace& place);

// The bytes a copy writes of the note `note` of `model`, read at `place`,
// through either set of entry points: the same file; nothing when its text
// cannot be read.
std::optional<std::uint64_t> CopySize(TNotesModel& model, std::uint32_t note, const TNoteAtPlace& place,
                                      TNoteHeader header);
