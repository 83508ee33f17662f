// Keys, the line editor, numbers and the confirmation questions.
#include "shell/keyboard.h"

#include <cctype>
#include <string>

#include "shell/console/console.h"

// Turns raw key bytes into single keys, edited lines, numbers and confirmed answers. A raw 0
// announces an extended key, and both the key reader and the line editor pass it to the scroll
// hook before reading on. Numbers are typed through the line editor and then parsed, while the
// confirmation questions are built on single keys.
bool RepeatAvailable = false;

namespace {
ScrollKeyHook ScrollHook = nullptr;

// The scan code must be consumed here, by the hook or by the plain read; left pending, it would be
// taken for the next typed key.
void ScrollKey() {
  if (ScrollHook) ScrollHook();
  else ReadRawKey();
}

char Upper(char key) {
  // The cast keeps codes above 127 from reaching toupper as negative values, for which it is
  // undefined.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Upper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void SetScrollKeyHook(ScrollKeyHook hook) { ScrollHook = hook; }

char GetKey() {
  for (;;) {
    std::uint8_t key = ReadRawKey();
    if (key != 0) return static_cast<char>(key);
    ScrollKey();
  }
}

void Beep() { WriteChar(7); }

namespace {
// highLetters: codes 128 to 255 are letters, as for a name.
bool EditText(Name12& text, bool highLetters) {
  std::string held;
  for (;;) {
    std::uint8_t key = ReadRawKey();
    if (key == Enter) break;
    if (key == Esc) {
      text = Name12{};
      NewLine();
      return false;
    }
    if (key == Backspace) {
      if (!held.empty()) {
        held.pop_back();
        // Steps back, overwrites the character with a blank, and steps back again.
        WriteChar(Backspace);
        WriteChar(' ');
        WriteChar(Backspace);
      }
    } else if (key == 0) {
      ScrollKey();
    } else if ((key >= 32 && key <= 127) || (highLetters && key >= 128)) {
      // Blanks count toward the capacity while typing, as trimming waits for Enter. Keys beyond it
      // are dropped without a beep.
      if (held.size() < NameCapacity) {
        held += static_cast<char>(key);
        WriteChar(static_cast<char>(key));
      }
    }
  }
  text = MakeName(Trimmed(held));
  NewLine();
  return true;
}
}  // namespace

bool EditLine(Name12& text) { return EditText(text, false); }
bool EditName(Name12& text) { return EditText(text, true); }

void ParseNumber(std::string_view text, std::int32_t& value, bool& valid) {
  value = 0;
  valid = false;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Rejects an empty text, a lone sign and a lone "$".
  if (i == text.size()) return;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? HexDigit(text[i]) : (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : -1);
    if (digit < 0) return;
    magnitude = magnitude * base + digit;
    // The limit is one above INT32_MAX so that -2147483648 can pass. Stopping here also keeps a
    // long run of digits from overflowing the 64-bit magnitude.
    if (magnitude > 2147483648LL) return;
  }
  std::int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) return;
  value = static_cast<std::int32_t>(number);
  valid = true;
}

bool ParseNumber16(std::string_view text, std::int16_t& value) {
  std::int32_t number = 0;
  bool isNumber = false;
  ParseNumber(text, number, isNumber);
  // Hexadecimal is a magnitude, not a bit pattern: "$FFFF" is 65535 and is refused, while "-$10"
  // gives -16.
  if (!isNumber || number < INT16_MIN || number > INT16_MAX) return false;
  value = static_cast<std::int16_t>(number);
  return true;
}

bool ReadNumber(std::int16_t& value, bool& valid) {
  Name12 line;
  if (!EditLine(line)) return false;
  std::int16_t number = 0;
  bool isNumber = ParseNumber16(NameText(line), number);
  bool repeat = NameText(line) == RepeatMark && RepeatAvailable;
  value = isNumber ? number : 0;
  valid = isNumber || repeat;
  if (!valid) Beep();
  return true;
}

char AskKey(std::string_view answers) {
  for (;;) {
    char key = GetKey();
    if (key == Esc) return Esc;
    char upper = Upper(key);
    // The key is upper-cased but answers is not, so callers must pass capitals.
    if (answers.find(upper) != std::string_view::npos) return upper;
    Beep();
  }
}

ConfirmOutcome ConfirmEntry(std::string_view text) {
  std::string question(text);
  question += ".  Is this correct (Y/N)?  ";
  // The fixed ending takes 27 characters, so a text longer than 53 loses part of the question.
  if (question.size() > 80) question.resize(80);
  WriteWrappedGlyphs(question);  // the names in it are shown, never acted on
  char answer = AskKey("YN");
  NewLine();
  if (answer == Esc) return ConfirmOutcome::Cancel;
  if (answer == 'Y') return ConfirmOutcome::Accept;
  WriteText("Cancel or re-enter (C/R)?  ");
  answer = AskKey("CR");
  NewLine();
  // Esc counts as Cancel here as well.
  return answer == 'R' ? ConfirmOutcome::ReEnter : ConfirmOutcome::Cancel;
}
