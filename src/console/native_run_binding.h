#pragma once

namespace vek {

class J;

namespace library {
class AuthorizationQuestions;
struct FileServices;
}  // namespace library

// Binds the native operations a program calls to the libraries beside the
// program's executable, right after the folder and network grants of the same
// record, asking through the same questions. True when the run may start; a
// program without "ext.call" passes untouched.
bool bindNativeLibrariesForRun(library::AuthorizationQuestions& questions, const J& program,
                               library::FileServices& services);

}  // namespace vek
