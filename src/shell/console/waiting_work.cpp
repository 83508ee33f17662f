// The one piece of work pending for the next wait for a key.
#include "shell/console/waiting_work.h"

#include <new>

namespace {
WaitingWork Pending = nullptr;
}  // namespace

void DoWhileWaiting(WaitingWork work) { Pending = work; }

bool RunWaitingWork() {
  // Dropped first: the work may ask for more.
  WaitingWork work = Pending;
  Pending = nullptr;
  if (work == nullptr) return false;
  try {
    work();
  } catch (const std::bad_alloc&) {
    // Only work done ahead: the command does it itself when it is answered.
  }
  return true;
}
