#pragma once

#include <QString>

#include <cstdio>

class QWidget;

namespace vek {

// Writes the text and a line feed to the stream and flushes it; line breaks
// inside the text become spaces, so that one message stays one line.
void writeMessageLine(std::FILE* stream, const QString& text);

// False under the offscreen and minimal platforms, where no window can be seen
// or answered.
bool platformShowsWindows();

// The entry point's boxes: modal, title "VEK", a single Ok button, plain text
// selectable with mouse and keyboard, over `parent` (none by default). Each
// also writes its text to a standard stream, so scripts see it; under the
// offscreen and minimal platforms only the stream gets it.

// Warning box; the text goes to standard error as one line.
void showEntryWarning(const QString& text, QWidget* parent = nullptr);

// Information box; the text goes to standard output as it is.
void showEntryInformation(const QString& text);

}  // namespace vek
