// The free-memory test of the add dialogues.
#include "entry/room.h"

#include "shell/prompts.h"

bool RefuseForRoom(std::string_view refusal) {
  ShowMessage(refusal);
  return false;
}
