#pragma once

class QString;
class QWidget;

namespace vek {

class J;

namespace library {
struct FileServices;
}

// Binds the native operations a program calls to the libraries that offer
// them, right after the folder and network grants of the same record. True
// when the run may start; a program without "ext.call" passes untouched.
// Every refusal is one warning over `parent` (none: the stand-alone run).
bool bindNativeLibrariesForRun(QWidget* parent, const J& program, library::FileServices& services);

// The binding's warning box titled "VEK" over `parent`; always false, so
// that a refusal reads `return showNativeWarning(parent, text);`.
bool showNativeWarning(QWidget* parent, const QString& message);

}  // namespace vek
