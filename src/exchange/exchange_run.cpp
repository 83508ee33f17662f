// The modes beside the screen: loading, locking, reporting and saving
// around the tables, the import and the printed table. Every name and text
// from outside (a file's name, a folder's, a field) reaches standard error
// through shown_text.h.
#include "exchange/exchange_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "exchange/export_tables.h"
#include "exchange/field_text.h"
#include "exchange/handicap_table.h"
#include "exchange/import_records.h"
#include "exchange/shown_text.h"
#include "shell/printer/printer.h"
#include "store/files/club_folder.h"
#include "store/files/club_lock.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"

namespace {
// " in FOLDER" after a message about the data files, when -C named one.
std::string InFolder() {
  return ShownFolder.empty() ? "" : " in " + ShownText(ShownFolder, ShownPathLength);
}

// What opening the club's folder says (a save finished, a file of someone
// else's left alone).
void SayNote(std::string_view message) {
  const std::size_t text = std::min(message.find_first_not_of(' '), message.size());
  SayLine(ShownText(message.substr(text), ShownPathLength) +
          (ShownFolder.empty() ? "" : " (" + InFolder().substr(1) + ")"));
}

// Opens the club's folder (exchange_run.h) and loads the files, creating no
// missing one.
bool Load(ClubUse use, FoundJournal& waiting) {
  StoreFailure failure;
  if (OpenClubFolder(use, SayNote, waiting, failure)) return true;
  if (failure.Code == ClubLocked) std::fprintf(stderr, "%s\n", failure.Place.c_str());
  else SayLine("cannot load the data files" + InFolder() + ": " + ShownText(failure.Place, ShownPathLength));
  return false;
}

// A session on the files, or a journal of one, holds changes the files
// lack: said before a table is made from them.
void SayWhatIsLeftOut(const FoundJournal& waiting, const char* what) {
  if (long holder = DataDirectoryHolder(); holder != 0)
    SayLine("a session is running on these files" +
            (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
            "; its unsaved changes are not " + what);
  else if (!waiting.Path.empty())
    SayLine("the unsaved changes of a session that did not end with a save wait in " +
            ShownFile(waiting.Path) + "; they are not " + what);
}

bool WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  SayLine(std::string("cannot write to standard output: ") + std::strerror(errno));
  return false;
}

std::string Counted(int count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

int Export(ExchangeKind kind, bool text, const std::string& today) {
  if (!OpenClubToLook("included")) return 1;
  const std::string table = kind == ExchangeKind::Handicaps && text
                                ? HandicapTableText(MakeHandicapTable(today))
                                : ExportCsv(kind);
  return WriteOut(table) ? 0 : 1;
}

// Everything an import does before its save; false when it said why not.
bool ReadyImport(ExchangeKind kind, const std::string& path, const std::string& shown,
                 ImportTally& tally) {
  std::string input;
  if (!ReadSheet(path, shown, input)) return false;
  if (!OpenClubForChange("import", "nothing imported")) return false;
  CsvFault fault;
  if (!ImportCsv(kind, input, tally, fault)) {
    std::fputs(ImportRefusal(shown, fault).c_str(), stderr);
    return false;
  }
  return true;
}

// What an import added beside its records: games that may be there twice,
// and games that wait for Update handicaps.
void SayWhatWaits(const ImportTally& tally) {
  if (tally.SameAsListed > 0)
    SayLine(std::to_string(tally.SameAsListed) + " of them " +
            (tally.SameAsListed == 1 ? "is the same as a game" : "are the same as games") +
            " listed before (date, player, course and score): was the file imported already?");
  int waiting = 0;
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    waiting += g->HcpStatus == HcpNotComputed;
  if (waiting > 0)
    SayLine(Counted(waiting, "game waits", "games wait") +
            " for Update handicaps (H, then A, in parvanta)");
}

int Print(const std::string& today) {
  if (!OpenClubToLook("printed")) return 1;
  int pages = 0;
  const std::string job = HandicapTablePages(MakeHandicapTable(today), pages);
  if (!ProbePrinter()) {
    SayLine("printer is not available: no default destination (lpstat -d), no print "
            "scheduler, or a destination that refuses jobs; nothing printed");
    return 1;
  }
  PrinterStream.Write(job);
  std::string reason;
  if (!FinishPrinterJob(reason, "Handicap table")) {
    SayLine("the handicap table was not printed: " + ShownText(reason, ShownPathLength));
    return 1;
  }
  SayLine("the handicap table went to the printer: " + Counted(pages, "page", "pages"));
  return 0;
}
}  // namespace

bool OpenClubToLook(const char* leftOut) {
  ReadOnlyView = true;
  FoundJournal waiting;
  if (!Load(ClubUse::Export, waiting)) return false;
  SayWhatIsLeftOut(waiting, leftOut);
  return true;
}

bool ReadSheet(const std::string& path, const std::string& shown, std::string& text) {
  std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    SayLine("cannot read " + shown + ": " + std::strerror(errno));
    return false;
  }
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  if (in != stdin) std::fclose(in);
  if (failed) {
    SayLine("cannot read " + shown + ": " + std::strerror(error));
    return false;
  }
  // Spreadsheets often begin a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return true;
}

void SayLine(const std::string& text) { std::fprintf(stderr, "parvanta: %s\n", text.c_str()); }

std::string Counted(int count, ExchangeKind kind) {
  return Counted(count, KindSingular(kind), KindWord(kind));
}

bool OpenClubForChange(const char* change, const char* nothing) {
  std::string message;
  if (!LockClubFiles(message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    SayLine(nothing);
    return false;
  }
  FoundJournal waiting;
  if (!Load(ClubUse::Import, waiting)) {
    SayLine(nothing);
    return false;
  }
  // Saving the files would leave the journal's changes no files to go back
  // into: they would be set aside at the next start.
  if (!waiting.Path.empty()) {
    SayLine("the unsaved changes of a session that did not end with a save wait in " +
            ShownFile(waiting.Path) + ";\nstart parvanta here to take them back or set them aside, then " +
            change);
    SayLine(nothing);
    return false;
  }
  // The save commits in a journal of its own, over the files as loaded.
  BeginJournal(LoadedTies(), false);
  return true;
}

bool SaveChange(const char* nothing) {
  SaveReport report;
  if (!SaveDataFiles(report)) {
    for (int i = 0; i < report.Count; ++i)
      SayLine("cannot save " + ShownFile(report.Failed[i].File) + ": " +
              std::strerror(report.Failed[i].Code));
    if (report.BytesNeeded > 0)
      SayLine("the save needs " + std::to_string(report.BytesNeeded) + " bytes of free disk space");
    SayLine(nothing);
    return false;
  }
  for (int i = 0; i < report.Unfinished; ++i)
    SayLine(ShownFile(report.NotInPlace[i].File) + " could not be put in place (" +
            std::strerror(report.NotInPlace[i].Code) + "); the next start finishes the save");
  return true;
}

std::string ImportRefusal(const std::string& shownFile, const CsvFault& fault) {
  return "parvanta: " + shownFile + ":" + std::to_string(fault.Line) + ": " + fault.What +
         "\nparvanta: nothing imported\n";
}

// Running out of memory ends each mode before it has written anything
// of its own: the export writes its table whole, at the end, the print
// sends its job whole, and the import's save needs no memory worth the
// name.
int RunExport(ExchangeKind kind, bool text, const std::string& today) {
  try {
    return Export(kind, text, today);
  } catch (const std::bad_alloc&) {
    SayLine("not enough memory for the export");
    return 1;
  }
}

int RunImport(ExchangeKind kind, const std::string& path) {
  const std::string shown = path == "-" ? "standard input" : ShownFile(path);
  ImportTally tally;
  try {
    if (!ReadyImport(kind, path, shown, tally)) return 1;
  } catch (const std::bad_alloc&) {
    SayLine("not enough memory to import " + shown);
    SayLine("nothing imported");
    return 1;
  }
  if (!SaveChange("nothing imported")) return 1;
  SayLine("added " + Counted(tally.Added, kind) + " from " + shown);
  SayWhatWaits(tally);
  return 0;
}

int RunPrint(const std::string& today) {
  try {
    return Print(today);
  } catch (const std::bad_alloc&) {
    DiscardPrinterJob();
    SayLine("not enough memory to print the handicap table");
    return 1;
  }
}

std::string TodayIsoDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return IsoDate(static_cast<std::int16_t>(local.tm_mon + 1),
                 static_cast<std::int16_t>(local.tm_mday),
                 static_cast<std::int16_t>(local.tm_year + 1900));
}
