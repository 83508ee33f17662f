// Number and text formatting shared by the screen and the printer: integers
// and reals right-aligned in a minimum width, names cut and padded.
#pragma once

#include <string>
#include <string_view>

// At least width characters, blanks on the left; a longer text is kept whole.
std::string PadLeft(std::string_view text, int width);
// Exactly width characters: cut, or filled with blanks on the right.
std::string FitRight(std::string_view text, int width);

std::string FormatInt(long value, int width);
// "MM/DD/YYYY" with blanks for leading zeros (" 5/10/2026"), each part kept
// whole when it is wider.
std::string FormatDate(int month, int day, int year);
// Fixed-point with the given decimals, rounded half away from zero on the
// value's exact decimal expansion (71.25 gives 71.3), right-aligned.
std::string FormatReal(double value, int width, int decimals);
// The same from the value's decimal expansion alone: what FormatReal gives
// by a shorter way where the scaled value is exact.
std::string FormatRealByExpansion(double value, int width, int decimals);
