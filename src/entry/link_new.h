// The last step the New player and New course dialogues share: link the
// confirmed record in, or refuse it as a duplicate of its neighbour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/prompts.h"
#include "windows/list_window.h"
#include "windows/list_windows.h"

// Inserted: counts the record, sets the list's changed flag, keeps its
// window in step and returns true. A duplicate: writes "<shown> is already
// in the <list> list", ends the line, beeps and releases the record; nothing
// changes.
template <typename Rec>
bool LinkNewRecord(Rec* rec, void (*insert)(Rec*, bool&, std::int16_t&), std::int16_t& count,
                   bool& changed, ListWindow<Rec>& window, std::string_view shown,
                   std::string_view listName) {
  bool inserted = false;
  std::int16_t pos = 0;
  insert(rec, inserted, pos);
  if (inserted) {
    ++count;
    changed = true;
    WindowAfterInsert(window, pos);
    return true;
  }
  ShowMessage(std::string(shown) + " is already in the " + std::string(listName) + " list");
  delete rec;
  return false;
}
