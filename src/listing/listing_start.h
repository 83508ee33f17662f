// Where a listing starts: from the beginning of the game list, or from a date.
#pragma once

#include "store/lists/records.h"

// "From beginning of list or recent games (B/R):  ". fromBeginning and date
// are outputs; date is read (by the game entry's date dialogue) only for a
// recent-games listing. False on Esc.
bool ChooseListingStart(bool& fromBeginning, DateRec& date);
