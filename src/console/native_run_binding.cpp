// The native binding of a run, shared by the editor's run commands and the
// stand-alone run.
#include "console/native_run_binding.h"

#include "console/message_box.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/authorization.h"
#include "native/library_scan.h"
#include "native/run_binding.h"

namespace vek {
namespace {

// The binding's questions as the caller answers them; each refusal is also
// written to standard error as one line, so that scripts running --run see
// why nothing ran.
class EchoedRefusals : public library::AuthorizationQuestions {
public:
    explicit EchoedRefusals(library::AuthorizationQuestions& questions) : questions_(questions) {}

    QString chooseFolder(const QString& title) override { return questions_.chooseFolder(title); }
    bool askYesNo(const QString& title, const QString& text) override { return questions_.askYesNo(title, text); }
    void warn(const QString& title, const QString& text) override
    {
        writeMessageLine(stderr, text);
        questions_.warn(title, text);
    }
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override
    {
        return questions_.askText(title, label, initial);
    }
    std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                                  int maximum) override
    {
        return questions_.askInteger(title, label, initial, minimum, maximum);
    }

private:
    library::AuthorizationQuestions& questions_;
};

}  // namespace

bool bindNativeLibrariesForRun(library::AuthorizationQuestions& questions, const J& program,
                               library::FileServices& services)
{
    // The reserved glyph ids come from the glyph catalog: read only when needed.
    if (!native::callsNativeOperations(program)) return true;
    EchoedRefusals echoed(questions);
    return native::bindNativeCalls(echoed, program, {native::applicationLibrariesFolder(), reservedGlyphIds()},
                                   services);
}

}  // namespace vek
