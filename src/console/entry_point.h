#pragma once

#include <QString>
#include <QStringList>

namespace vek {

enum class EntryMode { Editor, Help, Check, Run, Rejected };

// What the command line asks for.
struct EntryCommand {
    EntryMode mode = EntryMode::Rejected;
    QString documentPath;  // empty for the editor without a document
    bool closeAtEnd = false;
};

// The argument table. Index 0 of `arguments` is the program; option words
// are compared exactly and case-sensitively.
EntryCommand parseCommandLine(const QStringList& arguments);

// The three command-line forms, joined by line feeds.
QString commandLineHelp();

// Start-up common to every mode, then the mode the command line asks for.
// Returns the process exit code.
int runEntryPoint(int& argc, char** argv);

}  // namespace vek
