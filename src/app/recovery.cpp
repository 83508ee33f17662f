// Offering a journal found at start, and starting this run's journal.
#include "app/recovery.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/replay.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/read_only.h"

namespace {
constexpr std::size_t LineWidth = 76;  // as WriteMessageLine writes a line

std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "added 2 players, 14 games" for the nonzero counts; empty when none.
std::string CountsPart(const char* verb, const int (&counts)[3]) {
  static const char* const One[] = {"player", "course", "game"};
  static const char* const Many[] = {"players", "courses", "games"};
  std::string part;
  for (int i = 0; i < 3; ++i) {
    if (counts[i] == 0) continue;
    part += part.empty() ? std::string(verb) + " " : ", ";
    part += Counted(counts[i], One[i], Many[i]);
  }
  return part;
}

// Writes the words as lines of the prompt window, broken between words.
void WriteWrapped(const std::string& text) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > LineWidth) {
      WriteMessageLine(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) WriteMessageLine(line);
}

void TellWhatItHolds(const JournalContents& contents, bool tornTail) {
  JournalSummary summary = SummarizeJournal(contents.Entries);
  std::string text = "Unsaved changes of the last session:";
  std::vector<std::string> parts{CountsPart("added", summary.Added),
                                 CountsPart("deleted", summary.Deleted)};
  if (summary.Updates > 0)
    parts.push_back(Counted(summary.Updates, "handicap update", "handicap updates"));
  bool first = true;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    text += (first ? " " : "; ") + part;
    first = false;
  }
  WriteWrapped(text);
  if (tornTail) WriteMessageLine("The last change was cut short by the crash and is left out");
}

bool AnswerYes(const char* question) {
  WriteText(question);
  char key = 0;
  while ((key = AskKey("YN")) == Esc) Beep();
  NewLine();
  return key == 'Y';
}

// Keeps the journal under a new name; false when even that fails (its name
// stays taken, so this run keeps no journal).
bool SetAside(const std::string& path) {
  int error = 0;
  std::string aside = SetJournalAside(path, error);
  if (aside.empty()) {
    WriteMessageLine(std::string("It could not be set aside (") + std::strerror(error) +
                     "): no journal kept");
    return false;
  }
  WriteWrapped("Set aside as " + aside);
  return true;
}

bool NotTakenBack(const std::string& path, const std::string& why) {
  WriteMessageLine("A journal of unsaved changes " + why + ": not taken back");
  return SetAside(path);
}

// A journal whose changes did not all fit the lists: it is kept aside whole
// and this run's journal starts with the changes taken.
bool RestartWith(const std::string& path, const std::vector<JournalEntryRec>& taken,
                 std::size_t held) {
  WriteMessageLine("Took back only " + std::to_string(taken.size()) + " of the journal's " +
                   std::to_string(held) + " changes: the rest do not fit the lists");
  if (!SetAside(path)) return false;
  BeginJournal(LoadedTies());
  for (const JournalEntryRec& entry : taken) JournalChange(entry);
  return true;
}

// Continued: taken back, and this run's journal. Gone: set aside; its name
// is free. Stuck: it is still there and no journal can be kept this run.
enum class Found { Continued, Gone, Stuck };

Found Kept(bool setAside) { return setAside ? Found::Gone : Found::Stuck; }

// The journal found: offered, taken back and continued, or set aside.
Found OfferJournal(const FoundJournal& found) {
  const std::string& path = found.Path;
  if (found.Error != 0)
    return Kept(NotTakenBack(path, std::string("cannot be read (") + std::strerror(found.Error) + ")"));
  if (found.Read == JournalRead::Damaged) return Kept(NotTakenBack(path, "is damaged"));
  const JournalContents& contents = found.Contents;
  // Its changes replay only over the files as it was begun on.
  if (!(contents.Header == LoadedTies())) return Kept(NotTakenBack(path, "does not match the data files"));
  TellWhatItHolds(contents, found.Read == JournalRead::TornTail);
  if (!AnswerYes("Take them back (Y/N)?  ")) return Kept(SetAside(path));
  std::size_t taken = ReplayJournal(contents.Entries);
  if (taken < contents.Entries.size()) {
    std::vector<JournalEntryRec> done(contents.Entries.begin(), contents.Entries.begin() + taken);
    return RestartWith(path, done, contents.Entries.size()) ? Found::Continued : Found::Stuck;
  }
  int error = 0;
  if (!ContinueJournal(path, LoadedTies(), contents.WholeBytes, error)) {
    WriteMessageLine(std::string("No journal kept (") + std::strerror(error) +
                     "): only Quit saves changes");
    return Found::Stuck;
  }
  WriteMessageLine("Changes taken back: Quit saves them");
  return Found::Continued;
}

void NoteJournal(JournalEvent event, int error) {
  if (event == JournalEvent::MadeAfresh)
    ShowMessage("The journal was removed or moved: written again with every change");
  else
    ShowMessage(std::string("Journal not written (") + std::strerror(error) +
                "): only Quit saves changes");
}
}  // namespace

void StartSessionJournal(const FoundJournal& waiting) {
  if (ReadOnlyView) return;
  SetJournalNote(NoteJournal);
  const Found offered = waiting.Path.empty() ? Found::Gone : OfferJournal(waiting);
  if (offered == Found::Continued) return;
  const int error = offered == Found::Stuck ? EEXIST : JournalPlaceError();
  BeginJournal(LoadedTies(), error == 0);
  if (error != 0 && offered == Found::Gone)
    WriteMessageLine(std::string("No journal kept (") + std::strerror(error) +
                     "): only Quit saves changes");
}
