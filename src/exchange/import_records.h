// Adding the records of a CSV file to a list exactly as the New player, New
// course and New game dialogues add them, all or nothing as far as the
// caller is concerned: the first record that a dialogue would not take
// stops the import with a fault naming its line, and the caller then saves
// nothing.
//
// The header row names the columns (export_tables.h); their order is free
// and other columns are ignored, so an export reads back whole (a game's
// differential, handicap and status are worked out anew, not read). What
// each kind needs:
//   players  first_name, last_name: trimmed, at most 12 characters each,
//            every character one code page 437 holds, not both empty; a
//            player listed already (same names, letter case included) is
//            refused.
//   courses  name (as a player's names, not empty, a course listed already
//            refused) and rating, read as the course dialogue reads it.
//   games    date as YEAR-MONTH-DAY ("2026-05-10"), under the date
//            question's rules (month 1 to 12, a day the month has, the year
//            0 to 99 taken as 1900 to 1999); first_name, last_name of a
//            listed player and course of a listed course (listed in the
//            data files before the import); score, a number as the score
//            prompt takes it. An import has no last game to repeat, so 0 is
//            a score of 0, as the prompt gives it before the first game.
//            The differential is the score minus the course's rating, and
//            the handicap is not computed yet. The same game twice is two
//            games, as in the dialogue; those the same as a listed game
//            are counted.
//
// Dates may also be YEAR/MONTH/DAY, as some spreadsheets write them. A
// field that is not UTF-8 is refused with a word on saving the file as
// UTF-8; a header without the columns, with a word on the separator when
// its fields hold semicolons or tabs.
#pragma once

#include <string_view>

#include "exchange/csv_in.h"
#include "exchange/exchange_kind.h"

// What an import added: how many records, and how many of its games are
// the same as a game listed before it (date, names, course and score).
struct ImportTally {
  int Added = 0;
  int SameAsListed = 0;
};

// Reads the CSV text (its header first) and links the new records into
// the kind's list, counting them and setting the list's changed flag when
// one was added; tally says how many. Handicaps are refused: they are
// worked out, never imported.
bool ImportCsv(ExchangeKind kind, std::string_view text, ImportTally& tally, CsvFault& fault);
