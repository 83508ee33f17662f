// Offering a journal found at start, and starting this run's journal.
#include "app/recovery.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/replay.h"
#include "shell/console/console.h"
#include "shell/console/stop.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/journal_base.h"
#include "store/files/journal_place.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"
#include "windows/scrolling.h"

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
  int error = 0;
  if (!StartJournal(error)) return false;
  for (const JournalEntryRec& entry : taken) JournalChange(entry);
  return true;
}

// The files that a save replaced are put back as loaded and the lists read
// again, so the journal replays over what it was written on. False when a
// base cannot be put back: the journal stays for the next start.
bool LoadFromBases(const bool (&fromBase)[3]) {
  if (!fromBase[0] && !fromBase[1] && !fromBase[2]) return true;
  int error = 0;
  if (!RestoreBases(fromBase, error)) {
    WriteMessageLine(std::string("The files as loaded could not be put back (") + std::strerror(error) +
                     "): no journal kept");
    return false;
  }
  ReleaseDataFiles();
  ResetLists();
  StoreFailure failure;
  if (!LoadDataFiles(failure, nullptr)) RuntimeErrorStop(failure.Code, failure.Place);
  FillWindows();
  return true;
}

// Continued: taken back, and this run's journal. Gone: set aside or, holding
// nothing, removed; its name is free. Stuck: it is still there and no
// journal can be kept this run.
enum class Found { Continued, Gone, Stuck };

// The journal found at path: offered, taken back and continued, or set
// aside.
Found OfferJournal(const std::string& path) {
  JournalBytes bytes;
  int error = 0;
  if (!ReadJournalFile(path, bytes, error))
    return NotTakenBack(path, std::string("cannot be read (") + std::strerror(error) + ")")
               ? Found::Gone
               : Found::Stuck;
  JournalContents contents;
  JournalRead read = ParseJournal(bytes.data(), bytes.size(), contents);
  // A run that changed nothing, or a crash during its first append (the
  // header goes with it), which no prompt confirmed: nothing to offer.
  if (read == JournalRead::Damaged && bytes.size() <= JournalHeaderBytes + JournalLongestEntry) {
    ::unlink(path.c_str());
    return Found::Gone;
  }
  if (read == JournalRead::Damaged)
    return NotTakenBack(path, "is damaged") ? Found::Gone : Found::Stuck;
  if (contents.Entries.empty()) {
    ::unlink(path.c_str());
    return Found::Gone;
  }
  // A save that replaced some files and not others kept those as loaded
  // as bases.
  bool fromBase[3] = {};
  error = 0;
  if (!MatchFilesOrBases(contents.Header, fromBase, error))
    return NotTakenBack(path, error != 0 ? std::string("cannot be checked (") + std::strerror(error) + ")"
                                         : std::string("does not match the data files"))
               ? Found::Gone
               : Found::Stuck;
  TellWhatItHolds(contents, read == JournalRead::TornTail);
  if (!AnswerYes("Take them back (Y/N)?  ")) return SetAside(path) ? Found::Gone : Found::Stuck;
  if (!LoadFromBases(fromBase)) return Found::Stuck;
  std::size_t taken = ReplayJournal(contents.Entries);
  if (taken < contents.Entries.size()) {
    std::vector<JournalEntryRec> done(contents.Entries.begin(), contents.Entries.begin() + taken);
    return RestartWith(path, done, contents.Entries.size()) ? Found::Continued : Found::Stuck;
  }
  if (!ContinueJournal(path, contents.WholeBytes, error)) {
    WriteMessageLine(std::string("No journal kept (") + std::strerror(error) +
                     "): only Quit saves changes");
    return Found::Stuck;
  }
  WriteMessageLine("Changes taken back: Quit saves them");
  return Found::Continued;
}

void NoteJournalFailure(int error) {
  ShowMessage(std::string("Journal not written (") + std::strerror(error) +
              "): only Quit saves changes");
}
}  // namespace

void StartSessionJournal() {
  if (ReadOnlyView) return;
  SetJournalFailureNote(NoteJournalFailure);
  std::string found = FindJournal();
  const Found offered = found.empty() ? Found::Gone : OfferJournal(found);
  // Bases that no journal needs any more (taken back, set aside, or left
  // by a crash at the end of a full save) go, so that no file of the lists
  // has a second name a save would keep.
  if (offered != Found::Stuck) RemoveLeftBases();
  if (offered != Found::Gone) return;
  int error = 0;
  if (!StartJournal(error)) {
    WriteMessageLine(std::string("No journal kept (") + std::strerror(error) +
                     "): only Quit saves changes");
    return;
  }
}
