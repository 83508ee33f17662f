// The listing's start: from the beginning of the game list, or from a date.
#include "listing/listing_start.h"

#include "entry/enter_date.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"

bool ChooseListingStart(bool& fromBeginning, DateRec& date) {
  char answer = AskUntilAnswered("From beginning of list or recent games (B/R):  ", "BR");
  if (answer == Esc) return false;
  fromBeginning = answer == 'B';
  if (!fromBeginning) return EnterDate(date);
  return true;
}
