// The key decoder: curses key codes and characters to PC key codes, and the
// swallowing of escape sequences nobody described.
#include "shell/terminal/key_decoder.h"

#include "shell/console/console.h"
#include "shell/console/cp437.h"

namespace {
constexpr int EscChar = 27, BreakChar = 3, RepaintChar = 12, SuspendChar = 26, DeleteChar = 127;
constexpr int MaxSequenceLength = 32;
constexpr int Unknown = ExtendedKey + ScanUnknown;

int FunctionKey(int n) {
  if (n >= 1 && n <= 10) return 58 + n;          // F1-F10
  if (n == 11 || n == 12) return 133 + n - 11;   // F11, F12
  if (n >= 13 && n <= 22) return 84 + n - 13;    // Shift+F1-F10
  if (n == 23 || n == 24) return 135 + n - 23;   // Shift+F11, F12
  if (n >= 25 && n <= 34) return 94 + n - 25;    // Ctrl+F1-F10
  if (n == 35 || n == 36) return 137 + n - 35;   // Ctrl+F11, F12
  return ScanUnknown;
}

int FromKeyCode(int code) {
  switch (code) {
    case CursesUp: return ExtendedKey + ScanUp;
    case CursesDown: return ExtendedKey + ScanDown;
    case CursesPgUp: case CursesA3: return ExtendedKey + ScanPgUp;
    case CursesPgDn: case CursesC3: return ExtendedKey + ScanPgDn;
    // vt220's Find and Select sit where Home and End are, and its
    // description names tmux's ESC [ 1 ~ and ESC [ 4 ~ so.
    case CursesHome: case CursesA1: case CursesFind: return ExtendedKey + ScanHome;
    case CursesEnd: case CursesC1: case CursesSelect: return ExtendedKey + ScanEnd;
    case CursesLeft: return ExtendedKey + ScanLeft;
    case CursesRight: return ExtendedKey + ScanRight;
    case CursesB2: return ExtendedKey + 76;  // keypad centre
    case CursesInsert: return ExtendedKey + 82;
    case CursesDelete: return ExtendedKey + 83;
    case CursesBackTab: return ExtendedKey + 15;
    case CursesBackspace: return 8;
    case CursesEnter: return 13;
    case CursesResize: return TerminalResized;
    default: break;
  }
  if (code > CursesF0 && code <= CursesF0 + 63) return ExtendedKey + FunctionKey(code - CursesF0);
  return Unknown;
}

int FromCharacter(int ch, bool utf8) {
  switch (ch) {
    case 0: return ExtendedKey + 3;  // the PC's Ctrl+@: 0 then 3
    case BreakChar: return BreakPressed;
    case RepaintChar: return RepaintAsked;
    case SuspendChar: return SuspendAsked;
    case DeleteChar: return 8;  // the terminal's Backspace
    default: break;
  }
  if (ch >= 0 && ch < 128) return ch;
  // A glyph of 127-255 types its byte, as an import stores it. The glyph of
  // a control byte (the PC's smiling face, its note) does not: its code is
  // a key's, Enter's or Esc's, so it is not a key here.
  if (utf8) {
    int byte = Cp437ByteFor(static_cast<char32_t>(ch));
    if (byte >= 127) return byte;
  }
  return Unknown;
}

DecodedKey Done(KeyDecoder& decoder, int key, bool readAgain = false) {
  decoder = KeyDecoder{};
  return {key, readAgain};
}
}  // namespace

DecodedKey DecodeInput(KeyDecoder& decoder, TerminalInput input, bool utf8) {
  if (decoder.Stage == 0) {
    if (input.Kind == InputKind::Nothing) return {KeyPending};
    if (input.Kind == InputKind::KeyCode) return {FromKeyCode(input.Value)};
    if (input.Value != EscChar) return {FromCharacter(input.Value, utf8)};
    decoder.Stage = 1;
    return {KeyPending};
  }
  // Inside an escape sequence: nothing more waiting ends it, and so does a
  // key curses already recognised, which stays a key of its own.
  bool afterEsc = decoder.Stage == 1;
  if (input.Kind == InputKind::Nothing) return Done(decoder, afterEsc ? EscChar : Unknown);
  if (input.Kind == InputKind::KeyCode) return Done(decoder, afterEsc ? EscChar : Unknown, true);
  int ch = input.Value;
  switch (decoder.Stage) {
    case 1:
      if (ch == '[') decoder.Stage = 2;
      else if (ch == 'O') decoder.Stage = 3;
      else return Done(decoder, Unknown);  // Alt+x: Esc and one character
      return {KeyPending};
    case 2:
      // Parameters and intermediates run until a final byte (@ to ~).
      if ((ch >= 0x40 && ch <= 0x7E) || ++decoder.Length >= MaxSequenceLength)
        return Done(decoder, Unknown);
      return {KeyPending};
    default:
      return Done(decoder, Unknown);  // ESC O and one byte
  }
}

const KeySequence AlternativeKeySequences[] = {
    {"\033[1~", CursesHome}, {"\033[H", CursesHome}, {"\033OH", CursesHome},
    {"\033[7~", CursesHome}, {"\033[4~", CursesEnd}, {"\033[F", CursesEnd},
    {"\033OF", CursesEnd},   {"\033[8~", CursesEnd}, {"\033[5~", CursesPgUp},
    {"\033[6~", CursesPgDn}, {"\033[A", CursesUp},   {"\033OA", CursesUp},
    {"\033[B", CursesDown},  {"\033OB", CursesDown}, {"\033[C", CursesRight},
    {"\033OC", CursesRight}, {"\033[D", CursesLeft}, {"\033OD", CursesLeft},
};
const std::size_t AlternativeKeySequenceCount =
    sizeof AlternativeKeySequences / sizeof AlternativeKeySequences[0];
