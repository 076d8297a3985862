// A thread that finds every message box this process shows, prints its
// caption and text, and presses OK, so that no run waits for a person.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

struct TBoxWatcher {
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<int> boxesSeen{0};
  HWND expectedOwner = nullptr;  // boxes with another owner are reported as such
};

void StartBoxWatcher(TBoxWatcher& watcher);

// Stops the thread; returns the number of boxes it answered.
int StopBoxWatcher(TBoxWatcher& watcher);
