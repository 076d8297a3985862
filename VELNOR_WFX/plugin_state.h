// The plugin's one state: the notes file with its model, and the open
// listings. Every entry point that touches it holds its lock, so that a host
// calling from more than one thread cannot corrupt it; the lock is recursive,
// as a message box may let the host call in again on the same thread.
#pragma once

#include <mutex>
#include <string>

#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Main/notes_source.h"

struct TPluginState {
  std::recursive_mutex lock;
  TNotesSource notes;
  TListings listings;
};

// Made on first use, so that the start-up at load finds it ready whatever
// order the other static objects are made in.
TPluginState& PluginState();

// Points the plugin at a notes file and the extension of note names, and
// forgets every model and listing: the start-up does this, and so do the
// programs that drive the plugin (tests, benchmarks, the fuzz target).
void ResetPluginState(std::string notesPath, std::u16string noteExtension);
