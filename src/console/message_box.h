#pragma once

#include <QString>

namespace vek {

// False under the offscreen and minimal platforms, where no window can be seen
// or answered.
bool platformShowsWindows();

// The entry point's boxes: modal, no parent, title "VEK", a single Ok button,
// plain text selectable with mouse and keyboard. Each also writes its text to
// a standard stream, so scripts see it; under the offscreen and minimal
// platforms only the stream gets it.

// Warning box; the text goes to standard error as one line.
void showEntryWarning(const QString& text);

// Information box; the text goes to standard output as it is.
void showEntryInformation(const QString& text);

}  // namespace vek
