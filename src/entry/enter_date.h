// Entering a date part by part (New game and the listing's start).
#pragma once

#include "store/lists/records.h"

// "Date", then Month, Day and Year, each asked until it is acceptable; 0 or
// the repeat mark takes the last game entry's part. False on Esc.
bool EnterDate(DateRec& date);
