// The plugin's one state: what the host handed over, the notes file with its
// model, and the open listings. Every entry point that touches it holds its
// lock, so that a host calling from more than one thread cannot corrupt it;
// the lock is recursive, as a message box or a progress callback may let the
// host call in again on the same thread.
#pragma once

#include <mutex>

#include "PLUGIN_Main/listing.h"
#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Main/plugin_settings.h"
#include "PLUGIN_Types/plugin_types.h"

// What FsInit and FsInitW hand over that the plugin uses: its number for the
// host, and the progress callbacks a download reports to (null when none).
struct THostLink {
  int pluginNumber = 0;
  TProgressProc progress = nullptr;
  TProgressProcW progressW = nullptr;
};

struct TPluginState {
  std::recursive_mutex lock;
  bool started = false;  // the settings are read (or given)
  THostLink host;
  TNotesSource notes;
  TListings listings;
};

// Made on first use, so that the start-up at load finds it ready whatever
// order the other static objects are made in.
TPluginState& PluginState();

// Makes `settings` the plugin's, the one place where settings are put in
// force, and forgets every model and listing: the start-up does this with
// the settings file's, and so do the programs that drive the plugin (tests,
// benchmarks, the fuzz target) with their own.
void PutSettingsInForce(TSettings settings);
