// The printer job on libcups: the probe checks the default destination, the
// stream gathers the listing, and the finish step sends it as one job.
#include "shell/printer/printer.h"

#include <cups/cups.h>

#include <cstring>

namespace {
std::string JobBytes;
std::string JobDestination;  // the destination the probe found
bool JobOpen = false;

// CUPS's text filter sets 60 lines on a Letter page at 6 lines per inch
// (half-inch margins at top and bottom). A listing page is exactly 60 lines
// ended by a form feed, so the filter ejects the full page by itself and the
// form feed then ejects a blank one. Margins of a third of an inch (24
// points) make room for 62 lines: the form feed ends each page and no blank
// sheet comes between. Queues that pass text through unfiltered ignore these.
constexpr const char* PageTopPoints = "24";
constexpr const char* PageBottomPoints = "24";

void FailWith(std::string& reason, int job) {
  reason = cupsLastErrorString();
  if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, JobDestination.c_str(), job, 0);
}
}  // namespace

const TextStream PrinterStream{[](std::string_view text) {
  if (JobOpen) JobBytes.append(text);
}};

void DiscardPrinterJob() {
  JobBytes.clear();
  JobDestination.clear();
  JobOpen = false;
}

void PrinterNewLine() { PrinterStream.Write("\r\n"); }
void PrinterFormFeed() { PrinterStream.Write("\f"); }

bool ProbePrinter() {
  JobBytes.clear();
  JobOpen = false;
  // NULL both when there is no default destination and when no scheduler
  // answers.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return false;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool takesJobs = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  if (takesJobs) JobDestination = dest->name;
  cupsFreeDests(1, dest);
  if (!takesJobs) return false;
  JobOpen = true;
  PrinterStream.Write(" ");
  return true;
}

bool FinishPrinterJob(std::string& reason) {
  reason.clear();
  if (!JobOpen) {
    reason = "no printer job open";
    return false;
  }
  JobOpen = false;
  const char* name = JobDestination.c_str();
  cups_option_t* options = nullptr;
  int optionCount = cupsAddOption("page-top", PageTopPoints, 0, &options);
  optionCount = cupsAddOption("page-bottom", PageBottomPoints, optionCount, &options);
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name, "Game listing", optionCount, options);
  cupsFreeOptions(optionCount, options);
  bool sent = false;
  if (job == 0) {
    FailWith(reason, 0);
  } else if (cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, "listing", CUPS_FORMAT_TEXT, 1) !=
             HTTP_STATUS_CONTINUE) {
    FailWith(reason, job);
  } else if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, JobBytes.data(), JobBytes.size()) !=
             HTTP_STATUS_CONTINUE) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, name);
    FailWith(reason, job);
  } else if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name) > IPP_STATUS_OK_CONFLICTING) {
    FailWith(reason, job);
  } else {
    sent = true;
  }
  JobBytes.clear();
  return sent;
}

