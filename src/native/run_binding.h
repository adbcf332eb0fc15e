#pragma once

#include "libraries/authorization.h"
#include "native/library_scan.h"

#include <QString>

#include <cstddef>
#include <map>
#include <string>

namespace vek {
class J;
}

namespace vek::native {

// The "ext.call" statements of a program: each operation id with its number
// of arguments, and whether one operation is called with different counts.
struct CollectedNativeCalls {
    std::map<std::string, std::size_t> argumentCounts;
    bool conflicting = false;
};

// Adds the calls of a whole node tree, function bodies included.
void collectNativeCalls(const J& node, CollectedNativeCalls& calls);
// Whether the program has an "ext.call" anywhere, so that binding it needs a
// library scan.
bool callsNativeOperations(const J& program);

// The question asked once per library that a run would load, before the DLL path.
inline const QString kNativeTrustQuestion =
    QStringLiteral("Native DLL has full process and file access. Load trusted code for this run?");

// Decides which native operations a program may call: each called operation
// must have exactly one usable declaration among the libraries of setup.
// Libraries already loaded are shared when unchanged; every other one is
// opened only after the user answered Yes to its question, and only for this
// run. On success the record's nativeCall service is replaced by one over the
// binding, which keeps the modules alive; a program without "ext.call" leaves
// the record untouched. A refusal is one warning titled "VEK" (none after a
// No), returns false, leaves the record untouched and releases the modules
// opened so far.
bool bindNativeCalls(library::AuthorizationQuestions& questions, const J& program, const LibraryScanSetup& setup,
                     library::FileServices& services);

}  // namespace vek::native
