// Making names, and a player's name as text.
#include "store/lists/names.h"

#include <algorithm>
#include <cstring>

// Builds names cut to NameCapacity bytes without reporting the loss, and joins two with a space.
Name12 MakeName(std::string_view text) {
  Name12 name;
  name.Len = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), NameCapacity));
  // Empty text may have a null data pointer, so nothing is copied.
  if (name.Len > 0) std::memcpy(name.Ch, text.data(), name.Len);
  return name;
}

std::string PlayerFullName(const Name12& first, const Name12& last) {
  std::string text(NameText(first));
  text += ' ';
  text += NameText(last);
  return text;
}
