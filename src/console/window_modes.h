#pragma once

#include "core/json_node.h"

#include <QString>

namespace vek {

// The two modes that open windows; each returns the process exit code.

// The editor, with the document at `documentPath` opened when it is not empty.
int runEditorMode(const QString& documentPath);

// The stand-alone run of a validated program in the Smart Console.
int runStandaloneRun(const J& tree, const QString& documentPath, bool closeAtEnd);

}  // namespace vek
