// The state of one numbered list window: which record stands on its first
// row and which position the latest redraw showed last.
#pragma once

#include <cstdint>

// Invariant: Top is the FirstPos-th record of its list, or the list's
// sentinel when FirstPos is the count plus 1.
template <typename Rec>
struct ListWindow {
  std::int16_t FirstPos = 1;
  std::int16_t LastPos = 0;  // written only by the redraw operations
  Rec* Top = nullptr;
};
