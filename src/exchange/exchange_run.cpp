// The two modes: loading, locking, reporting and saving around the tables
// and the import.
#include "exchange/exchange_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "exchange/export_tables.h"
#include "exchange/import_records.h"
#include "store/files/club_folder.h"
#include "store/files/club_lock.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/read_only.h"

namespace {
// What opening the club's folder says (a save finished, a file of someone
// else's left alone), on standard error.
void Say(std::string_view message) {
  const std::size_t text = std::min(message.find_first_not_of(' '), message.size());
  std::fprintf(stderr, "parvanta: %.*s\n", static_cast<int>(message.size() - text),
               message.data() + text);
}

// Opens the club's folder and loads the files, creating no missing one.
bool Load(ClubUse use, FoundJournal& waiting) {
  StoreFailure failure;
  if (OpenClubFolder(use, Say, waiting, failure)) return true;
  if (failure.Code == ClubLocked) std::fprintf(stderr, "%s\n", failure.Place.c_str());
  else std::fprintf(stderr, "parvanta: cannot load the data files: %s\n", failure.Place.c_str());
  return false;
}

bool WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "parvanta: cannot write to standard output: %s\n", std::strerror(errno));
  return false;
}

// The whole of path, or of standard input for "-".
bool ReadInput(const std::string& path, const std::string& shown, std::string& text) {
  std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "parvanta: cannot read %s: %s\n", shown.c_str(), std::strerror(errno));
    return false;
  }
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  if (in != stdin) std::fclose(in);
  if (failed) {
    std::fprintf(stderr, "parvanta: cannot read %s: %s\n", shown.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

// Spreadsheets often begin a UTF-8 file with a byte order mark.
std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

std::string Counted(int count, ExchangeKind kind) {
  return std::to_string(count) + " " + (count == 1 ? KindSingular(kind) : KindWord(kind));
}

int Export(ExchangeKind kind, bool text) {
  ReadOnlyView = true;
  FoundJournal waiting;
  if (!Load(ClubUse::Export, waiting)) return 1;
  if (long holder = DataDirectoryHolder(); holder > 0)
    std::fprintf(stderr,
                 "parvanta: a session is running on these files (process %ld); its unsaved "
                 "changes are not included\n",
                 holder);
  else if (holder != 0)
    std::fprintf(stderr,
                 "parvanta: a session is running on these files; its unsaved changes are not "
                 "included\n");
  else if (!waiting.Path.empty())
    std::fprintf(stderr,
                 "parvanta: the unsaved changes of a session that did not end with a save "
                 "wait in %s; they are not included\n",
                 waiting.Path.c_str());
  const std::string table =
      kind == ExchangeKind::Handicaps && text ? HandicapsText() : ExportCsv(kind);
  return WriteOut(table) ? 0 : 1;
}

// Everything an import does before its save; false when it said why not.
bool ReadyImport(ExchangeKind kind, const std::string& path, const std::string& shown,
                 int& added) {
  std::string input;
  if (!ReadInput(path, shown, input)) return false;
  std::string message;
  if (!LockClubFiles(message)) {
    std::fprintf(stderr, "%s\nparvanta: nothing imported\n", message.c_str());
    return false;
  }
  FoundJournal waiting;
  if (!Load(ClubUse::Import, waiting)) {
    std::fprintf(stderr, "parvanta: nothing imported\n");
    return false;
  }
  // Saving the files would leave the journal's changes no files to go back
  // into: they would be set aside at the next start.
  if (!waiting.Path.empty()) {
    std::fprintf(stderr,
                 "parvanta: the unsaved changes of a session that did not end with a save "
                 "wait in %s;\nstart parvanta here to take them back or set them aside, "
                 "then import\nparvanta: nothing imported\n",
                 waiting.Path.c_str());
    return false;
  }
  // The import's save commits in a journal of its own, over the files as
  // loaded.
  BeginJournal(LoadedTies(), false);
  CsvFault fault;
  if (!ImportCsv(kind, WithoutByteOrderMark(input), added, fault)) {
    std::fprintf(stderr, "parvanta: %s:%ld: %s\nparvanta: nothing imported\n", shown.c_str(),
                 fault.Line, fault.What.c_str());
    return false;
  }
  return true;
}
}  // namespace

// Running out of memory ends either mode before it has written anything
// of its own: the export writes its table whole, at the end, and the
// import's save needs no memory worth the name.
int RunExport(ExchangeKind kind, bool text) {
  try {
    return Export(kind, text);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "parvanta: not enough memory for the export\n");
    return 1;
  }
}

int RunImport(ExchangeKind kind, const std::string& path) {
  const std::string shown = path == "-" ? "standard input" : path;
  int added = 0;
  try {
    if (!ReadyImport(kind, path, shown, added)) return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "parvanta: not enough memory to import %s\nparvanta: nothing imported\n",
                 shown.c_str());
    return 1;
  }
  SaveReport report;
  if (!SaveDataFiles(report)) {
    for (int i = 0; i < report.Count; ++i)
      std::fprintf(stderr, "parvanta: cannot save %s: %s\n", report.Failed[i].File,
                   std::strerror(report.Failed[i].Code));
    if (report.BytesNeeded > 0)
      std::fprintf(stderr, "parvanta: the save needs %llu bytes of free disk space\n",
                   static_cast<unsigned long long>(report.BytesNeeded));
    std::fprintf(stderr, "parvanta: nothing imported\n");
    return 1;
  }
  for (int i = 0; i < report.Unfinished; ++i)
    std::fprintf(stderr, "parvanta: %s could not be put in place (%s); the next start finishes the save\n",
                 report.NotInPlace[i].File, std::strerror(report.NotInPlace[i].Code));
  std::fprintf(stderr, "parvanta: added %s from %s\n", Counted(added, kind).c_str(),
               shown.c_str());
  return 0;
}
