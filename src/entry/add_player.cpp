// The New player dialogue.
#include <string>

#include "entry/add_record.h"
#include "entry/link_new.h"
#include "entry/room.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"

// Asks for both names, shows them together for confirmation, and only then creates a record, which
// LinkNewPlayer links, counts and journals. Re-enter starts again from the first name; Esc at
// either name adds nothing.
void AddPlayer() {
  if (!RoomForOneMore<PlayerRec>(PlayerCount,
                      "Unable to add player -- insufficienct memory"))
    return;
  for (;;) {
    Name12 first, last;
    WriteText("Player's first name:  ");
    if (!EditName(first)) return;
    WriteText("Player's last name:  ");
    if (!EditName(last)) return;
    // One empty name is accepted, so a player may have a single name; two empty ones end the
    // dialogue.
    if (first.Len == 0 && last.Len == 0) return;
    std::string shown = PlayerFullName(first, last);
    ConfirmOutcome outcome = ConfirmEntry(shown);
    if (outcome == ConfirmOutcome::Cancel) return;
    if (outcome == ConfirmOutcome::ReEnter) continue;
    auto* rec = new PlayerRec;
    rec->FirstName = first;
    rec->LastName = last;
    LinkNewPlayer(rec);
    return;
  }
}

bool LinkNewPlayer(PlayerRec* rec) {
  std::string shown = PlayerFullName(rec->FirstName, rec->LastName);
  // On false rec is already deleted, so the failing path must not read it.
  if (!LinkNewRecord(rec, InsertPlayer, PlayerCount, PlayersChanged, PlayerWindow, shown,
                     "player"))
    return false;
  JournalChange(PlayerAddedEntry(*rec));
  return true;
}
