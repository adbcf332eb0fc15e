#pragma once

#include "core/json_node.h"

#include <QString>
#include <QStringList>

namespace vek {

// The steps of filling in a function call: which function, one argument per
// parameter and the variable receiving the result, then the new call node.

// The "name" texts of the document's functions, in order.
QStringList functionNames(const J& document);

// The first function of the document named `name` (the first wins among
// several of the same name); null when there is none.
const J* firstFunctionNamed(const J& document, const QString& name);

// The index of `call`'s current "name" in `names`, 0 when it is not there.
int currentFunctionIndex(const QStringList& names, const J& call);

// The function a "fn.recurse" calls: the one enclosing it; empty in the main
// program and inside parallel, async and process blocks.
QString enclosingFunctionName(const J& document, const J& call);

// The label of a parameter's dialog: "name : type [mode]".
QString argumentLabel(const J& parameter);

// The texts offered for one argument of `call`.
QStringList argumentSuggestions(const J& document, const J& call, const J& parameter);

// The writable variables visible at `call` whose type is `returnType`
// exactly, in name order.
QStringList resultCandidates(const J& document, const J& call, const QString& returnType);

// Whether the function returns a value and so asks for a result.
bool returnsValue(const J& function);

// What the user answered: the function chosen, one text per parameter, the
// result text (empty for a function returning nothing).
struct CallAnswers {
    QString functionName;
    QStringList arguments;
    QString result;
};

// The new call node, or the parser's message of the first text that failed
// (the node is then meaningless).
struct CallBuild {
    bool ok = false;
    J node;
    QString message;
};

// A copy of `call` with the answers for `function`: the arguments parsed with
// their parameters' types, the name (for a "fn.call") and the result parsed
// with the return type, removed when its text is blank.
CallBuild buildCall(const J& call, const J& function, const CallAnswers& answers);

}  // namespace vek
