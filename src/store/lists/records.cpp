// The name helpers shared by every record type.
#include "store/lists/records.h"

#include <algorithm>
#include <cstring>

Name12 MakeName(std::string_view text) {
  Name12 name;
  // Cut before narrowing to a byte: 300 characters give 12, not 44.
  name.Len = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), NameCapacity));
  // An empty view may have a null pointer, which memcpy must not get.
  if (name.Len > 0) std::memcpy(name.Ch, text.data(), name.Len);
  return name;
}

std::string_view NameText(const Name12& name) {
  return {name.Ch, static_cast<std::size_t>(NameLength(name))};
}

std::string PlayerFullName(const Name12& first, const Name12& last) {
  std::string text(NameText(first));
  // Added even when either name is empty.
  text += ' ';
  text += NameText(last);
  return text;
}
