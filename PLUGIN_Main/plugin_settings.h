// The plugin's settings as one record: what the settings file says
// (VELNOR_WFX/settings.cpp parses it), made the plugin's in one place
// (PutSettingsInForce), and read by the operation each setting shapes.
#pragma once

#include <string>
#include <vector>

// What a copied note's file starts with before its text.
enum class TNoteHeader {
  None,  // nothing: the text alone
  Yaml,  // a YAML front-matter block with the note's title, date and address (UTF-8 files)
};

// What the size field of a note's find record holds.
enum class TSizeField {
  Id,     // the note's ID
  Bytes,  // the bytes a copy of the note writes, so that a host's totals and progress count right
};

// The defaults are those of a settings file that names nothing (whose notes
// file the parser then finds at the browser's usual places).
struct TSettings {
  std::string notesPath;                   // UTF-8; "" when none is named or found
  std::u16string noteExtension = u".txt";  // what shown and copied notes end in; "" for nothing
  TNoteHeader header = TNoteHeader::None;  // what copied notes start with
  TSizeField size = TSizeField::Id;        // what a listing shows as a note's size
  // What a user is told when the notes file cannot be found or read: the
  // settings file where one can be named, and the usual places looked in
  // when the settings name none (UTF-8; empty when unknown).
  std::string settingsFile = {};
  std::vector<std::string> placesLooked = {};
};
