// The text of a note as a downloaded file holds it: the stored text with
// every U+0002 pair made a CR LF, then a final CR LF. It is made and handed
// on in pieces, so that a long note is never held in memory more than once
// more, whatever its length.
#pragma once

#include <functional>
#include <string_view>

// Takes the next piece of the file's bytes; false stops the writing.
using TTextSink = std::function<bool(std::string_view piece)>;

// The file's bytes in the form of the entry points of TChar: char gives ANSI
// text in the calling thread's code page; char16_t the same when every
// character survives that code page, and UTF-8 with a byte-order mark when
// one would be lost. False when `write` stopped it.
template <typename TChar>
bool WriteNoteText(std::string_view storedText, const TTextSink& write);
