// Where a listing starts, and the single-key questions of the List games
// command.
#pragma once

#include <string_view>

#include "store/records.h"

// Writes question, reads one key with GetKey and ends the line; a key that
// is not one of answers (upper-case letters, matched in either case) beeps
// and the question is asked again. Returns the upper-case answer, or 27 for
// Esc.
char AskListingQuestion(std::string_view question, std::string_view answers);

// "From beginning of list or recent games (B/R):  ". fromBeginning and date
// are outputs; date is read (by the game entry's date dialogue) only for a
// recent-games listing. False on Esc.
bool ChooseListingStart(bool& fromBeginning, DateRec& date);
