// A content field's value written into the host's buffer, in the form of the
// set of entry points it called (TChar: char for ANSI, char16_t for UTF-16).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "PLUGIN_Main/content_fields.h"
#include "PLUGIN_Types/plugin_types.h"
#include "tag_types/host_form.h"

// Text cut between characters to what the buffer of `size` bytes holds with
// its final zero. A size of 0 or less holds nothing.
template <typename TChar>
int WriteFieldText(const std::basic_string<TChar>& text, void* value, int size) {
  if (value == nullptr || size < static_cast<int>(sizeof(TChar))) return kFieldFileError;
  auto capacity = static_cast<std::size_t>(size) / sizeof(TChar);
  std::size_t end = 0;
  for (std::size_t next; end < text.size() && (next = end + THostForm<TChar>::CharacterAt(text, end)) < capacity;)
    end = next;
  std::memcpy(value, text.data(), end * sizeof(TChar));
  std::memset(static_cast<char*>(value) + end * sizeof(TChar), 0, sizeof(TChar));
  return TEntryPointSet<TChar>::kTextFieldType;
}

// Writes `field` into `value`, a buffer of `size` bytes, and returns the
// type written (text as ANSI, or UTF-16 through the Unicode entry points,
// zero-terminated and cut to fit); the result of a field without a value as
// it is; kFieldFileError for a buffer too small.
template <typename TChar>
int WriteFieldValue(const TFieldValue& field, void* value, int size) {
  if (field.type < 0) return field.type;
  if (field.type == kFieldTypeText) return WriteFieldText(THostForm<TChar>::FromUtf16(field.text), value, size);
  if (value == nullptr || size < static_cast<int>(field.fixed.size())) return kFieldFileError;
  std::memcpy(value, field.fixed.data(), field.fixed.size());
  return field.type;
}
