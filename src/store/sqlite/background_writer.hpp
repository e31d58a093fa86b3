// Saving off the frame: a store backend whose batches are written on a thread of its own, so the game
// thread only hands over a snapshot of the changed keys and never waits on the disk.
#pragma once
#include <memory>

#include "platform/prefs.hpp"

namespace hz {

// Wraps the device backend (the save file). Batches are written one at a time and in the order they
// were handed over; batches handed over while one is being written are merged into one, so a slow disk
// never gathers a queue. A refused batch stays, merged with later ones, and is tried again a second
// later. Close waits for what was handed over, makes one last attempt and closes the device: only then
// is it known whether everything was saved (Unsaved).
enum class WriterPace {
  // The window: real time passes while the disk writes, so the game goes on at once.
  NeverWait,
  // hazine-sim and the crash harness: their clock is simulated (a script's minute passes in
  // milliseconds), so a frame would otherwise run many flushes ahead of the disk and a crash would cost
  // more than a second of play; each batch handed over is offered to the device before the frame goes on.
  WaitForEachBatch,
};

std::unique_ptr<PrefsBackend> WriteInBackground(std::unique_ptr<PrefsBackend> device,
                                                WriterPace pace = WriterPace::NeverWait);

}  // namespace hz
