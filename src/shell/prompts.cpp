// The question shapes the dialogues share.
#include "shell/prompts.h"

#include <cctype>

#include "shell/console/console.h"
#include "shell/keyboard.h"

namespace {
// Asks questions and turns one key or a typed line into an answer. Both kinds of question end
// their line before the answer is judged, so a repeated one starts on a fresh row.
// AskUntilAnswered repeats on the 0 that AskOnce gives for a wrong key.
constexpr std::size_t MessageWidth = 76;
}  // namespace

void WriteMessageLine(std::string_view text) {
  WriteText(text.substr(0, MessageWidth));
  NewLine();
}

void ShowMessage(std::string_view text) {
  WriteMessageLine(text);
  Beep();
}

char AskOnce(std::string_view question, std::string_view answers) {
  WriteText(question);
  char key = GetKey();
  NewLine();
  if (key == Esc) return Esc;
  // Only the key is raised, so answers must hold capitals. Without the unsigned cast a byte above
  // 127 could reach toupper as a negative value, which is undefined.
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  if (answers.find(upper) != std::string_view::npos) return upper;
  Beep();
  return 0;
}

char AskUntilAnswered(std::string_view question, std::string_view answers) {
  for (;;)
    if (char answer = AskOnce(question, answers)) return answer;
}

bool AskPlayerNumberAllNone(std::string_view question, PlayerChoice& choice,
                            std::int32_t& number) {
  for (;;) {
    WriteText(question);
    Name12 line;
    // On Esc choice keeps the caller's value.
    if (!EditLine(line)) return false;
    std::string_view text = NameText(line);
    bool isNumber = false;
    ParseNumber(text, number, isNumber);
    if (isNumber) {
      choice = PlayerChoice::Number;
      return true;
    }
    if (text == "A" || text == "a") {
      choice = PlayerChoice::All;
      return true;
    }
    if (text == "N" || text == "n") {
      choice = PlayerChoice::None;
      return true;
    }
    Beep();  // EditLine has ended the line: the question comes again below
  }
}
