// The small question shapes the dialogues share: a message with a beep, a
// one-key question asked until it is answered, and the "number/A/N" answer.
#pragma once

#include <cstdint>
#include <string_view>

// Writes text cut to 76 columns and ends the line: one column short of the
// prompt window's width, so that a message never wraps onto a row of its own.
void WriteMessageLine(std::string_view text);
// A message line and a beep: a refusal or an error the user can act on.
void ShowMessage(std::string_view text);

// Writes question, reads one key (not echoed) and ends the line. Gives the
// upper-case answer when the key is one of answers (in either case), Esc for
// Esc, and 0 after a beep for any other key.
char AskOnce(std::string_view question, std::string_view answers);
// Asks again until AskOnce gives an answer or Esc.
char AskUntilAnswered(std::string_view question, std::string_view answers);

enum class PlayerChoice { Number, All, None };
// Writes question and reads a line until it is a number, A or N (either
// case); other texts beep and the question comes again. number is set for
// PlayerChoice::Number. False on Esc.
bool AskPlayerNumberAllNone(std::string_view question, PlayerChoice& choice,
                            std::int32_t& number);
