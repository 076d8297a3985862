// The notes file's trouble, and the text that explains it.
#include "PLUGIN_Main/notes_trouble.h"

#include "tag_types/utf.h"

namespace {

// Works out what is wrong with the notes file now and turns it into a message at most once per
// state. TroubleToTell pairs the trouble from TroubleNow with the path, compares the pair with
// source.told, and stores it there before deciding whether to speak. The stamp is tried before the
// model, so a file that cannot be found is told apart from one that cannot be read.
TNotesTrouble TroubleNow(TNotesSource& source) {
  const std::string& path = source.settings.notesPath;
  platform::TFileStamp stamp;
  if (path.empty()) return TNotesTrouble::NoneFound;
  if (!platform::FileStampAt(path, stamp)) return TNotesTrouble::Missing;
  if (!CurrentModel(source)) return TNotesTrouble::Unreadable;
  return TNotesTrouble::None;
}

std::string Indented(std::string_view line) { return "\n    " + std::string(line); }

std::string WhatWentWrong(const TSettings& settings, TNotesTrouble trouble) {
  if (trouble == TNotesTrouble::Missing) return "The notes file cannot be found:" + Indented(settings.notesPath);
  if (trouble == TNotesTrouble::Unreadable) return "The notes file cannot be read:" + Indented(settings.notesPath);
  // Only NoneFound is left here, since TroubleToTell returns before asking about None.
  if (settings.placesLooked.empty()) return "No notes file is named, and no usual place for one is known here.";
  std::string text = "No notes file was found. The usual places looked in:";
  for (const std::string& place : settings.placesLooked) text += Indented(place);
  return text;
}

std::string WhereToNameIt(const TSettings& settings) {
  if (settings.settingsFile.empty()) return {};
  return "\n\nA notes file is named by the line notes=PATH in the [main] section of the settings file:" +
         Indented(settings.settingsFile);
}

}  // namespace

std::optional<std::u16string> TroubleToTell(TNotesSource& source) {
  TToldTrouble now{TroubleNow(source), source.settings.notesPath};
  bool toldAlready = now.trouble == source.told.trouble && now.path == source.told.path;
  // Stored even when the trouble is None: a file that goes missing, comes back and goes missing
  // again is then told twice.
  source.told = now;
  if (now.trouble == TNotesTrouble::None || toldAlready) return std::nullopt;
  return DecodeUtf8(WhatWentWrong(source.settings, now.trouble) + WhereToNameIt(source.settings));
}
