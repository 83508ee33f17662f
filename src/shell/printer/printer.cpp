// The printer job on libcups: the probe checks the default destination, the
// stream gathers the listing, and the finish step sends it as one job. The
// library (with the thirty-odd libraries it needs) is opened only when a
// listing first goes to the printer, so that a run that never prints neither
// waits for it at start nor holds its memory. The header gives the types.
#include "shell/printer/printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstring>

namespace {
// The few libcups functions the printer uses, found when it is first needed.
struct CupsCalls {
  decltype(&cupsGetNamedDest) GetNamedDest;
  decltype(&cupsGetOption) GetOption;
  decltype(&cupsFreeDests) FreeDests;
  decltype(&cupsAddOption) AddOption;
  decltype(&cupsFreeOptions) FreeOptions;
  decltype(&cupsCreateJob) CreateJob;
  decltype(&cupsStartDocument) StartDocument;
  decltype(&cupsWriteRequestData) WriteRequestData;
  decltype(&cupsFinishDocument) FinishDocument;
  decltype(&cupsCancelJob2) CancelJob2;
  decltype(&cupsLastErrorString) LastErrorString;
};
CupsCalls Cups;
const char* CupsName = CupsLibrary;
void* CupsHandle = nullptr;
bool CupsTried = false, CupsLoaded = false, CupsMissing = false;

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Opens libcups once; false (for the rest of the run) when it or one of its
// functions is missing, and the printer is then not available.
bool LoadCups() {
  if (CupsTried) return CupsLoaded;
  CupsTried = true;
  void* library = dlopen(CupsName, RTLD_NOW | RTLD_LOCAL);
  CupsMissing = library == nullptr;
  if (library == nullptr) return false;
  CupsLoaded = Find(library, "cupsGetNamedDest", Cups.GetNamedDest) &&
               Find(library, "cupsGetOption", Cups.GetOption) &&
               Find(library, "cupsFreeDests", Cups.FreeDests) &&
               Find(library, "cupsAddOption", Cups.AddOption) &&
               Find(library, "cupsFreeOptions", Cups.FreeOptions) &&
               Find(library, "cupsCreateJob", Cups.CreateJob) &&
               Find(library, "cupsStartDocument", Cups.StartDocument) &&
               Find(library, "cupsWriteRequestData", Cups.WriteRequestData) &&
               Find(library, "cupsFinishDocument", Cups.FinishDocument) &&
               Find(library, "cupsCancelJob2", Cups.CancelJob2) &&
               Find(library, "cupsLastErrorString", Cups.LastErrorString);
  if (CupsLoaded)
    CupsHandle = library;
  else
    dlclose(library);
  return CupsLoaded;
}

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
  reason = Cups.LastErrorString();
  if (job > 0) Cups.CancelJob2(CUPS_HTTP_DEFAULT, JobDestination.c_str(), job, 0);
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

bool PrintingLibraryMissing() { return CupsMissing; }

void UsePrintingLibrary(const char* name) {
  DiscardPrinterJob();
  if (CupsHandle != nullptr) dlclose(CupsHandle);
  CupsHandle = nullptr;
  CupsName = name;
  CupsTried = CupsLoaded = CupsMissing = false;
}

void PrinterNewLine() { PrinterStream.Write("\r\n"); }
void PrinterFormFeed() { PrinterStream.Write("\f"); }

bool ProbePrinter() {
  JobBytes.clear();
  JobOpen = false;
  if (!LoadCups()) return false;
  // NULL both when there is no default destination and when no scheduler
  // answers.
  cups_dest_t* dest = Cups.GetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (dest == nullptr) return false;
  const char* accepting =
      Cups.GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool takesJobs = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  if (takesJobs) JobDestination = dest->name;
  Cups.FreeDests(1, dest);
  if (!takesJobs) return false;
  JobOpen = true;
  PrinterStream.Write(" ");
  return true;
}

bool FinishPrinterJob(std::string& reason, const char* title) {
  reason.clear();
  if (!JobOpen) {
    reason = "no printer job open";
    return false;
  }
  JobOpen = false;
  const char* name = JobDestination.c_str();
  cups_option_t* options = nullptr;
  int optionCount = Cups.AddOption("page-top", PageTopPoints, 0, &options);
  optionCount = Cups.AddOption("page-bottom", PageBottomPoints, optionCount, &options);
  int job = Cups.CreateJob(CUPS_HTTP_DEFAULT, name, title, optionCount, options);
  Cups.FreeOptions(optionCount, options);
  bool sent = false;
  if (job == 0) {
    FailWith(reason, 0);
  } else if (Cups.StartDocument(CUPS_HTTP_DEFAULT, name, job, "listing", CUPS_FORMAT_TEXT, 1) !=
             HTTP_STATUS_CONTINUE) {
    FailWith(reason, job);
  } else if (Cups.WriteRequestData(CUPS_HTTP_DEFAULT, JobBytes.data(), JobBytes.size()) !=
             HTTP_STATUS_CONTINUE) {
    Cups.FinishDocument(CUPS_HTTP_DEFAULT, name);
    FailWith(reason, job);
  } else if (Cups.FinishDocument(CUPS_HTTP_DEFAULT, name) > IPP_STATUS_OK_CONFLICTING) {
    FailWith(reason, job);
  } else {
    sent = true;
  }
  JobBytes.clear();
  return sent;
}

