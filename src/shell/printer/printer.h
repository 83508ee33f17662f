// The printer: one print job per listing, sent to the default CUPS
// destination. PrinterStream gathers the listing's bytes in memory; the
// probe opens the job (its blank is the job's first byte) and the finish
// step sends the whole job at once. Only this module talks to CUPS.
#pragma once

#include <string>

#include "shell/console/text_stream.h"

// A printed page: PageTopLines empty lines, then text up to PageLength
// lines in all, then a form feed. CUPS's text filter sets that many lines
// on a Letter page at the margins each job asks for (printer.cpp).
inline constexpr int PageTopLines = 4;
inline constexpr int PageLength = 60;

// Appends to the job the probe opened.
extern const TextStream PrinterStream;

// A printer line end (carriage return, line feed) and a page end (form feed).
void PrinterNewLine();
void PrinterFormFeed();

// Finds the default destination and checks that it takes jobs. On success
// opens a fresh job holding one blank and gives true; false when the
// printing library cannot be opened, there is no default destination, the
// scheduler cannot be reached, or the destination rejects jobs.
bool ProbePrinter();

// True after a probe that failed because the printing library could not be
// opened: it is not installed, and the user can install it.
bool PrintingLibraryMissing();

// The printing library, opened by its name at the first probe.
inline constexpr const char* CupsLibrary = "libcups.so.2";
// Opens the library by another name at the next probe, forgetting the one
// opened so far (tests name one that is not installed).
void UsePrintingLibrary(const char* name);

// Drops any job the probe opened, unsent.
void DiscardPrinterJob();

// Sends the job the probe opened as one print job, under the title the
// print queue shows, and empties it. False when the job could not be
// sent; reason then tells why.
bool FinishPrinterJob(std::string& reason, const char* title = "Game listing");

