// The listing's start: from the beginning of the game list, or from a date.
#include "listing/listing_start.h"

#include <cctype>

#include "entry/add_game.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"

namespace {
}

char AskListingQuestion(std::string_view question, std::string_view answers) {
  for (;;) {
    WriteText(question);
    char key = GetKey();
    NewLine();
    if (key == Esc) return Esc;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (answers.find(upper) != std::string_view::npos) return upper;
    Beep();
  }
}

bool ChooseListingStart(bool& fromBeginning, DateRec& date) {
  char answer = AskListingQuestion("From beginning of list or recent games (B/R):  ", "BR");
  if (answer == Esc) return false;
  fromBeginning = answer == 'B';
  if (!fromBeginning) return EnterDate(date);
  return true;
}
