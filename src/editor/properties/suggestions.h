#pragma once

#include "core/json_node.h"

#include <QStringList>

#include <string>
#include <vector>

namespace vek {

namespace library {
struct MutationOp;
}

// One text the editor offers for a field.
struct Suggestion {
    // The text to insert: a name, a literal, a type or a word.
    std::string text;
    // Its type string; "type" for a type name, "token" for a word of the
    // language, the return type for a function name.
    std::string type;
    // A variable that may be written (false for literals, types, words and
    // function names).
    bool writable = false;
};

// The element type a library statement stores into a target of `type`;
// empty when such a target does not fit the statement.
std::string operationTargetType(const library::MutationOp& row, const std::string& type);

// Typed suggestions for the field `key` of `node` (a node of `document`):
// visible variables of the expected type, then its literals; types, flags
// and function names for the fields that take them.
std::vector<Suggestion> suggestForField(const J& document, const J& node, const std::string& key);

// Candidates for one argument of a fn.call or fn.recurse: the visible
// variables of the parameter's type (writable ones only for a reference
// parameter), then its literals for a value parameter.
std::vector<Suggestion> suggestCallArguments(const J& document, const J& call, const J& parameter);

// The completion words of a field: the typed suggestions for a whole field,
// otherwise every visible variable followed by the words of the language.
std::vector<Suggestion> completionVocabulary(const J& document, const J& node, const std::string& key,
                                             bool wholeField);

// The completion texts of a property row with key `rowKey` for `node`
// (an "arg:N" key counts as "args"); empty for rows that take no
// completion. The window adds the checks that need it (a running program,
// no selected node, no label item) and finds the row's key.
QStringList propertyRowVocabulary(const J& document, const J& node, const QString& rowKey, bool wholeField);

}  // namespace vek
