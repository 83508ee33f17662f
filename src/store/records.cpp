// Name helpers shared by every record type.
#include "store/records.h"

#include <algorithm>
#include <cstring>

Name12 MakeName(std::string_view text) {
  Name12 name;
  name.Len = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), NameCapacity));
  if (name.Len > 0) std::memcpy(name.Ch, text.data(), name.Len);
  return name;
}

std::string_view NameText(const Name12& name) {
  // A loaded length byte above 12 is never written by the program; read it
  // as 12 so nothing reads past the name.
  return {name.Ch, std::min<std::size_t>(name.Len, NameCapacity)};
}

bool NamesIdentical(const Name12& a, const Name12& b) {
  return NameText(a) == NameText(b);
}

std::string PlayerFullName(const Name12& first, const Name12& last) {
  std::string text(NameText(first));
  text += ' ';
  text += NameText(last);
  return text;
}
