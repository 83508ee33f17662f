// The modes beside the screen, whole: what each locks, reads and writes,
// its messages on standard error and its exit code. REQUIRES: fresh program
// state and the data directory as the current directory (ShownFolder
// naming it when -C did).
#pragma once

#include <string>

#include "exchange/csv_in.h"
#include "exchange/exchange_kind.h"

// Writes the kind's table on standard output from the data files as last
// saved: opened for reading only, no lock taken, a missing file read as an
// empty list and left missing. text asks for the handicap table as plain
// text, its title dated today (ISO form). A session running on the files,
// or the journal of one that did not end with a save, is said on standard
// error (their unsaved changes are not in the table). 0, or 1 when a file
// cannot be read or standard output cannot be written.
int RunExport(ExchangeKind kind, bool text, const std::string& today);

// Adds the records of the CSV file (path "-": standard input) to the kind's
// list and saves it with the program's save, under the lock a session
// takes; refused while the journal of a session that did not end with a
// save waits. The first record that cannot be added is reported as
// ImportRefusal has it and nothing is written. 0 when everything was added
// (standard error says what, how many of the games added are the same as
// games listed before, and how many games wait for Update handicaps), 1
// otherwise.
int RunImport(ExchangeKind kind, const std::string& path);

// Prints the handicap table, dated today, from the files as an export reads
// them, as one job to the printer the game listing uses, in its pages.
// 0 once the job is sent (standard error says how many pages); 1, having
// printed nothing, when a file cannot be read, no printer is available, or
// the job cannot be sent.
int RunPrint(const std::string& today);

// The steps of a mode that only looks, before its table: the club's folder
// opened for reading only (no lock, nothing written) and loaded, a session
// running on the files or a journal waiting said as changes the table
// leaves out ("not " + leftOut). False when it said why not.
bool OpenClubToLook(const char* leftOut);

// The whole of the file at path ("-": standard input) into text, without
// the byte order mark a spreadsheet may put first; false when it said why
// not. shown: the file's name in messages.
bool ReadSheet(const std::string& path, const std::string& shown, std::string& text);

// One line on standard error after "parvanta: ". text holds nothing raw
// from outside (shown_text.h).
void SayLine(const std::string& text);
// "1 player", "3 games".
std::string Counted(int count, ExchangeKind kind);

// The steps of a mode that changes the lists, before the change: the lock,
// the club's folder opened (club_folder.h) and the lists loaded, refused
// while the journal of a session that did not end with a save waits, and
// the journal its save will commit in begun. False when it said why not on
// standard error, ending with the line nothing ("nothing imported"); change
// is what to do once the journal is dealt with ("import").
bool OpenClubForChange(const char* change, const char* nothing);
// Saves the changed lists; false when it said why not, ending with nothing.
bool SaveChange(const char* nothing);

// The refusal of an import as standard error shows it:
// "parvanta: FILE:LINE: what is wrong" and "parvanta: nothing imported",
// each on its line. shownFile is the file's name as ShownFile shows it.
std::string ImportRefusal(const std::string& shownFile, const CsvFault& fault);

// Today's date by the system's clock and time zone, in ISO form.
std::string TodayIsoDate();
