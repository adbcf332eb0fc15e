// The call wizard: the selected call filled in through a chain of input
// dialogs, applied as one undo step.
#include "editor/documents/document_tabs.h"
#include "editor/properties/call_wizard.h"
#include "editor/window/editor.h"

#include "ui_editor_window.h"

#include <QStatusBar>

namespace vek {
namespace {

constexpr int kMessageMillis = 4000;

// Accepts null, so the result of findById can be passed straight in: no selection and a statement
// of another kind get the same answer.
bool isCall(const J* node)
{
    if (!node) return false;
    const std::string& kind = node->member("kind").text;
    return kind == "fn.call" || kind == "fn.recurse";
}

}  // namespace

void Editor::connectCallWizard()
{
    connect(form_->actionCallGuide, &QAction::triggered, this, [this] { showCallWizard(); });
}

void Editor::showCallWizard()
{
    if (runSession_.snapshot().running) return;
    const bool english = isEnglish();
    // Finishing the wizard rebuilds the views, which would drop unapplied cell texts, so it does
    // not start while there are some.
    if (hasPendingProperties()) {
        statusBar()->showMessage(documentText(english, "Applica prima le proprietà", "Apply properties first"),
                                 kMessageMillis);
        return;
    }
    // The id, not the node pointer, identifies the call to the end: it finds the node to replace
    // and selects it again after the rebuild.
    const QString id = selectedNodeId();
    const J& document = documents_->document();
    const J* call = document.findById(id);
    if (!isCall(call)) {
        dialogs_->inform(this, documentText(english, "Chiamata guidata", "Call wizard"),
                         documentText(english, "Seleziona una chiamata a funzione.", "Select a function call."));
        return;
    }
    const QStringList names = functionNames(document);
    if (names.isEmpty()) return;

    CallAnswers answers;
    // Only a plain call lets the user choose the function. A recursion always targets the function
    // around it, so that name is looked up, and outside a function the wizard ends.
    if (call->member("kind").text == "fn.call") {
        if (!dialogs_->inputItem(this, documentText(english, "Chiamata guidata", "Call wizard"),
                                 documentText(english, "Funzione", "Function"), names,
                                 currentFunctionIndex(names, *call), false, answers.functionName))
            return;
    } else {
        answers.functionName = enclosingFunctionName(document, *call);
        if (answers.functionName.isEmpty()) return;
    }
    const J* function = firstFunctionNamed(document, answers.functionName);
    if (!function) return;

    // One dialog per parameter in declaration order, so the answer at index 1 belongs to the
    // second parameter. Answers gather in a local object: with three parameters, cancelling the
    // second dialog discards the first answer and leaves the document and the undo history
    // untouched.
    for (const J& parameter : function->member("params").items) {
        QString text;
        if (!dialogs_->inputItem(this, documentText(english, "Argomento", "Argument"), argumentLabel(parameter),
                                 argumentSuggestions(document, *call, parameter), 0, true, text))
            return;
        answers.arguments << text;
    }
    // A function without a return value gets no result question, and answers.result stays empty
    // for buildCall.
    if (returnsValue(*function)) {
        const QString returnType = J::memberText(*function, "return");
        if (!dialogs_->inputItem(this, documentText(english, "Risultato", "Result"), returnType,
                                 resultCandidates(document, *call, returnType), 0, true, answers.result))
            return;
    }

    // The new call is built as a separate node while the document is still unchanged, so a text
    // that does not parse costs only a warning.
    CallBuild build = buildCall(*call, *function, answers);
    if (!build.ok) {
        dialogs_->warn(this, documentText(english, "Espressione non valida", "Invalid expression"), build.message);
        return;
    }
    documents_->pushUndo();
    // Replaces the whole node in one assignment, through a fresh mutable lookup because the
    // earlier pointer is const.
    if (J* target = documents_->document().findById(id)) *target = std::move(build.node);
    refreshProgramTree(id);
}

}  // namespace vek
