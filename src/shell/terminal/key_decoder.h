// Turns what curses reads from the terminal (characters and curses key
// codes) into the console's PC key codes, and names the other sequences
// that terminals commonly send for Home, End, PgUp, PgDn and the arrows.
// No curses here: the key codes are curses' own values, checked against
// curses.h where the back end includes it.
#pragma once

#include <cstddef>

// The curses key codes the decoder reads (KEY_DOWN and friends).
inline constexpr int CursesDown = 0402, CursesUp = 0403, CursesLeft = 0404, CursesRight = 0405,
                     CursesHome = 0406, CursesBackspace = 0407, CursesF0 = 0410,
                     CursesDelete = 0512, CursesInsert = 0513, CursesPgDn = 0522,
                     CursesPgUp = 0523, CursesEnter = 0527, CursesA1 = 0534, CursesA3 = 0535,
                     CursesB2 = 0536, CursesC1 = 0537, CursesC3 = 0540, CursesBackTab = 0541,
                     CursesEnd = 0550, CursesFind = 0552, CursesSelect = 0601,
                     CursesResize = 0632;

// One read from curses: a character (a wide character, or a byte outside a
// UTF-8 locale), a curses key code, or nothing more waiting just now.
enum class InputKind { Character, KeyCode, Nothing };
struct TerminalInput {
  InputKind Kind;
  int Value = 0;
};

// Results that are not keys.
inline constexpr int KeyPending = -1;       // part of a sequence: read on
inline constexpr int TerminalResized = -2;  // the terminal changed its size
inline constexpr int RepaintAsked = -3;     // Ctrl-L: paint the terminal afresh
inline constexpr int BreakPressed = -4;     // Ctrl-C, the break key
inline constexpr int SuspendAsked = -5;     // Ctrl-Z: stop, back to the shell

// Where an escape sequence stands between reads.
struct KeyDecoder {
  int Stage = 0;   // 0 none; 1 after Esc; 2 inside ESC [ ...; 3 after ESC O
  int Length = 0;  // bytes taken after ESC [
};

struct DecodedKey {
  // A key code (0-255, or ExtendedKey + scan code) or one of the results
  // above.
  int Key;
  // The input ended a sequence without being part of it (a key code that
  // came in the middle): read it again as input of its own.
  bool ReadAgain = false;
};

// Esc alone is Esc. Esc followed at once by more input is a sequence that
// no terminal description listed (Alt+x, Shift+Up on some terminals): it is
// taken whole as one extended key the program does not know, so none of its
// bytes reach a prompt. utf8: characters are Unicode (the glyph of a code
// page 437 byte from 127 to 255 types that byte; a character with no byte
// there is an extended key the program does not know, which a prompt
// beeps at); elsewhere characters past ASCII are not keys.
DecodedKey DecodeInput(KeyDecoder& decoder, TerminalInput input, bool utf8);

// Sequences that many terminals send whatever their description says
// (tmux's ESC [ 1 ~ for Home, rxvt's ESC [ 7 ~, the two cursor-key modes):
// taught to curses for every one that does not already mean another key.
struct KeySequence {
  const char* Bytes;
  int CursesKey;
};
extern const KeySequence AlternativeKeySequences[];
extern const std::size_t AlternativeKeySequenceCount;
