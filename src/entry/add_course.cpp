// The New course dialogue.
#include <string>

#include "entry/add_record.h"
#include "entry/link_new.h"
#include "entry/rating.h"
#include "entry/room.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"

namespace {
// Asks until the text is a rating; false on Esc.
bool AskRating(Real48& rating) {
  for (;;) {
    Name12 text;
    WriteText("Course rating:  ");
    if (!EditLine(text)) return false;
    // An empty line or "72." fails, since digits must follow a point, and is asked again after the
    // beep; "72.5" passes. ParseRating sets rating only on success.
    if (ParseRating(NameText(text), rating)) return true;
    Beep();
  }
}
}  // namespace

void AddCourse() {
  if (!RoomForOneMore<CourseRec>(CourseCount,
                      "Unable to add course -- insufficient memory"))
    return;
  for (;;) {
    Name12 name;
    WriteText("Name of course:  ");
    // An empty name leaves the dialogue just as Esc does.
    if (!EditName(name) || name.Len == 0) return;
    Real48 rating;
    if (!AskRating(rating)) return;
    ConfirmOutcome outcome = ConfirmEntry("Course is " + std::string(NameText(name)) +
                                          " with rating " + RatingText(rating));
    if (outcome == ConfirmOutcome::Cancel) return;
    if (outcome == ConfirmOutcome::ReEnter) continue;
    // Allocated only once confirmed, so the earlier returns have nothing to release. LinkNewCourse
    // deletes a duplicate, so rec must not be used after that call.
    auto* rec = new CourseRec;
    rec->Name = name;
    rec->Rating = rating;
    LinkNewCourse(rec);
    return;
  }
}

bool LinkNewCourse(CourseRec* rec) {
  if (!LinkNewRecord(rec, InsertCourse, CourseCount, CoursesChanged, CourseWindow,
                     NameText(rec->Name), "course"))
    return false;
  // Reached only once the record is linked and counted, so a refused duplicate never enters the
  // journal.
  JournalChange(CourseAddedEntry(*rec));
  return true;
}
