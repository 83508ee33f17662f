// The course rating as typed: its syntax, its value and its display.
#pragma once

#include <string>
#include <string_view>

#include "store/lists/real48.h"

// Accepts one decimal number and nothing else: an optional sign, digits,
// optionally "." and digits, optionally E or e with an optional sign and
// digits (exponent -63 to 63). The value must fit a Real48; it becomes the
// nearest one.
bool ParseRating(std::string_view text, Real48& rating);

// One decimal, right-aligned in 5 columns (wider when needed), cut to its
// first 12 characters.
std::string RatingText(Real48 rating);
