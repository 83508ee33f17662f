// Loading, writing, checking and saving around the three sheets, with the
// messages of the modes. Every name from outside reaches standard error
// through shown_text.h.
#include "exchange/sheets_run.h"

#include <cstring>
#include <new>
#include <vector>

#include "exchange/exchange_run.h"
#include "exchange/export_tables.h"
#include "exchange/kept_copies.h"
#include "exchange/replace_lists.h"
#include "exchange/sheet_folder.h"
#include "exchange/shown_text.h"
#include "store/files/file_names.h"
#include "store/lists/lists.h"

namespace {
// Runs the export of all three lists to a folder and the replacement of lists from sheets. Every
// array here goes by the same index (0 players, 1 courses, 2 games), so their orders must stay
// alike. A replacement reads its sheets, opens the club, changes the lists in memory, keeps copies
// of the data files and only then saves. A step that fails ends the run with 1.
constexpr ExchangeKind Kinds[] = {ExchangeKind::Players, ExchangeKind::Courses,
                                  ExchangeKind::Games};
// Pointers, so that a message shows the count at the time it is made, after the load or the
// replacement.
const std::int16_t* const Counts[] = {&PlayerCount, &CourseCount, &GameCount};

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  // The first item is tested for before the last, so a lone item, which is both, gets no
  // separator.
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

// Returns false so that the caller can report and fail in one statement, as SayNotKept does too.
bool SayUnwritten(const SheetFailure& failure) {
  const std::string shown = ShownFile(failure.Path);
  // Code 0 carries no system error to put into words, so it is dealt with first. InPlace 3 means
  // that every rename was made and only the folder's sync failed; InPlace 1 means that players.csv
  // is new and courses.csv could not be renamed.
  if (failure.Code == 0)
    SayLine("cannot write " + shown + ": something that is not a file of yours is there (a "
            "link, a folder or another user's file); nothing written");
  else if (failure.InPlace == 3)
    SayLine("the sheets were written, but " + shown + " could not be synced (" +
            std::strerror(failure.Code) + "): a power loss may lose them");
  else
    SayLine("cannot write " + shown + ": " + std::strerror(failure.Code) +
            (failure.InPlace == 0 ? "; nothing written"
                                  : "; the sheets before it were written, it and the rest not"));
  return false;
}

bool ExportAll(const std::string& folder) {
  if (!OpenClubToLook("included")) return false;
  // All three texts are complete before WriteSheets touches the folder, so running out of memory
  // here leaves the folder as it was.
  const std::string sheets[3] = {ExportCsv(Kinds[0]), ExportCsv(Kinds[1]), ExportCsv(Kinds[2])};
  SheetFailure failure;
  if (!WriteSheets(folder, sheets, failure)) return SayUnwritten(failure);
  std::vector<std::string> written;
  for (int list = 0; list < 3; ++list)
    written.push_back(Counted(*Counts[list], Kinds[list]) + " to " +
                      ShownFile(SheetPath(folder, list)));
  SayLine("wrote " + Listed(written));
  return true;
}

bool SayNotKept(const KeepFailure& failure) {
  if (failure.Changed)
    SayLine(ShownFile(failure.Name) + " was changed since it was read, by a program that "
            "takes no lock");
  else if (failure.Code == 0)
    SayLine(ShownFile(failure.Name) + " is not a file of yours; it is left alone (move it "
            "away to replace the lists)");
  else
    SayLine("cannot keep a copy of the data files as " + ShownFile(failure.Name) + ": " +
            std::strerror(failure.Code));
  SayLine("nothing replaced");
  return false;
}

// Everything before the save; false when it said why not.
bool ReadyReplace(const std::string (&paths)[3], ReplaceSheets& sheets, std::string (&texts)[3],
                  bool (&kept)[3]) {
  // The sheets are read before the club is opened for the change, so a slow standard input or an
  // unreadable file is over with by then.
  for (int list = 0; list < 3; ++list) {
    if (!sheets.Given[list]) continue;
    if (!ReadSheet(paths[list], sheets.Shown[list], texts[list])) {
      SayLine("nothing replaced");
      return false;
    }
    // Only a view: the string belongs to RunReplace and must stay unaltered until ReplaceLists has
    // read it.
    sheets.Text[list] = texts[list];
  }
  if (!OpenClubForChange("import", "nothing replaced")) return false;
  ReplaceRefusal refusal;
  if (!ReplaceLists(sheets, refusal)) {
    SayLine((refusal.Sheet < 0 ? "" : sheets.Shown[refusal.Sheet] + ":" +
                                          std::to_string(refusal.Fault.Line) + ": ") +
            refusal.Fault.What);
    SayLine("nothing replaced");
    return false;
  }
  // Taken after ReplaceLists, which settles the flags. The games can be among them without a games
  // sheet, when the recompute changed a kept game. The copy lets SayReplaced name the kept files
  // after the save.
  kept[0] = PlayersChanged, kept[1] = CoursesChanged, kept[2] = GamesChanged;
  KeepFailure failure;
  return KeepCopies(kept, failure) || SayNotKept(failure);
}

void SayReplaced(const ReplaceSheets& sheets, const bool (&kept)[3]) {
  std::vector<std::string> lists;
  for (int list = 0; list < 3; ++list)
    if (sheets.Given[list])
      lists.push_back("the " + Counted(*Counts[list], Kinds[list]) + " of " + sheets.Shown[list]);
  SayLine("the club now lists " + Listed(lists));
  // Goes by kept and not by Given: replacing the players alone may also have kept a copy of the
  // games file.
  for (int list = 0; list < 3; ++list)
    if (kept[list])
      SayLine("kept " + ShownFile(DataFileNames[list]) + " as it was in " +
              ShownFile(KeptCopyNames[list]));
  SayLine("every handicap worked out again from each player's first game; no game waits for "
          "Update handicaps");
}
}  // namespace

int RunExportAll(const std::string& folder) {
  try {
    return ExportAll(folder) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    SayLine("not enough memory for the export; nothing written");
    return 1;
  }
}

int RunReplace(bool wholeClub, ExchangeKind kind, const std::string& path) {
  ReplaceSheets sheets;
  std::string paths[3], texts[3];
  for (int list = 0; list < 3; ++list) {
    sheets.Given[list] = wholeClub || Kinds[list] == kind;
    if (!sheets.Given[list]) continue;
    // For a whole club the path is a folder, so a folder given as "-" becomes "-/players.csv" and
    // is not taken for standard input.
    paths[list] = wholeClub ? SheetPath(path, list) : path;
    sheets.Shown[list] = paths[list] == "-" ? "standard input" : ShownFile(paths[list]);
  }
  bool kept[3] = {};
  // The save stays outside the try, so "nothing replaced" holds whenever the handler says it.
  try {
    if (!ReadyReplace(paths, sheets, texts, kept)) return 1;
  } catch (const std::bad_alloc&) {
    SayLine("not enough memory for the replacement");
    SayLine("nothing replaced");
    return 1;
  }
  if (!SaveChange("nothing replaced")) return 1;
  SayReplaced(sheets, kept);
  return 0;
}
