// A search of a copy's text as it is read: the bytes of each block are
// decoded up to the last whole character, and the code points run through
// a matcher that never looks back at the text (Knuth-Morris-Pratt), so a
// note of any size is searched in the memory of one block.
#include "host/text_search.h"

#include "host/case_fold.h"
#include "host/host_system.h"
#include "host/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char32_t Compared(const TTextSearch& search, char32_t code) { return search.ignoreCase ? FoldCase(code) : code; }

void Take(TTextSearch& search, char32_t code) {
  if (search.found) return;
  code = Compared(search, code);
  while (search.matched > 0 && search.pattern[search.matched] != code) search.matched = search.fallback[search.matched];
  if (search.pattern[search.matched] == code) ++search.matched;
  if (search.matched == search.pattern.size()) search.found = true;
}

void TakeAll(TTextSearch& search, std::string_view bytes) {
  std::u32string codes = search.utf8 ? CodePointsFromUtf8(bytes) : CodePointsFromWide(WideFromAnsi(bytes));
  for (char32_t code : codes) Take(search, code);
}

// Decodes and searches what holds whole characters; keeps the rest.
void TakeWhole(TTextSearch& search, std::string bytes) {
  std::size_t whole = search.utf8 ? Utf8WholeCharacters(bytes) : AnsiWholeCharacters(bytes);
  TakeAll(search, std::string_view(bytes).substr(0, whole));
  search.pending = bytes.substr(whole);
}

}  // namespace

TTextSearch PrepareSearch(std::u32string pattern, bool ignoreCase) {
  TTextSearch search;
  search.ignoreCase = ignoreCase;
  for (char32_t& code : pattern) code = Compared(search, code);
  search.pattern = std::move(pattern);
  // fallback[m]: after m matched code points and a mismatch, how many still match.
  search.fallback.assign(search.pattern.size() + 1, 0);
  for (std::size_t at = 1, border = 0; at < search.pattern.size(); ++at) {
    while (border > 0 && search.pattern[at] != search.pattern[border]) border = search.fallback[border];
    if (search.pattern[at] == search.pattern[border]) ++border;
    search.fallback[at + 1] = border;
  }
  RestartSearch(search);
  return search;
}

void RestartSearch(TTextSearch& search) {
  search.matched = 0;
  search.found = search.pattern.empty();
  search.formKnown = false;
  search.utf8 = false;
  search.pending.clear();
}

void SearchBlock(TTextSearch& search, std::string_view block) {
  std::string bytes = search.pending + std::string(block);
  search.pending.clear();
  // The form is told from the first three bytes of the copy.
  if (!search.formKnown) {
    if (bytes.size() < kByteOrderMark.size()) {
      search.pending = std::move(bytes);
      return;
    }
    search.formKnown = true;
    search.utf8 = bytes.starts_with(kByteOrderMark);
    if (search.utf8) bytes.erase(0, kByteOrderMark.size());
  }
  TakeWhole(search, std::move(bytes));
}

bool SearchFound(TTextSearch& search) {
  // A copy shorter than a byte-order mark, or one that ends inside a character.
  if (!search.pending.empty()) TakeAll(search, search.pending);
  search.pending.clear();
  return search.found;
}
