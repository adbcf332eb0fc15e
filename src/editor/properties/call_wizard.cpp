/*
 * Offers the choices for filling in a function call and turns the answers into a new call node.
 * The lookups read the document's functions, or ask scopeAt what is visible at the call's id, and
 * change nothing. buildCall works on a copy of the call, so putting the result into the document
 * is left to the caller, who has to check its ok flag first.
 */
#include "editor/properties/call_wizard.h"

#include "editor/properties/scope.h"
#include "editor/properties/suggestions.h"
#include "expression/expression_parser.h"

#include <stdexcept>

namespace vek {
namespace {

const J& functionsOf(const J& document)
{
    return document.member("functions");
}

bool isRecursion(const J& call)
{
    return call.member("kind").text == "fn.recurse";
}

}  // namespace

QStringList functionNames(const J& document)
{
    QStringList names;
    for (const J& function : functionsOf(document).items) names << J::memberText(function, "name");
    return names;
}

const J* firstFunctionNamed(const J& document, const QString& name)
{
    for (const J& function : functionsOf(document).items)
        if (J::memberText(function, "name") == name) return &function;
    return nullptr;
}

int currentFunctionIndex(const QStringList& names, const J& call)
{
    // indexOf finds the first match, in line with firstFunctionNamed when names repeat. The
    // fallback 0 is also returned for an empty list, where it is not a valid index.
    const int index = names.indexOf(J::memberText(call, "name"));
    return index < 0 ? 0 : index;
}

QString enclosingFunctionName(const J& document, const J& call)
{
    return QString::fromStdString(scopeAt(document, call.member("id").text).functionName);
}

QString argumentLabel(const J& parameter)
{
    return J::memberText(parameter, "name") + QStringLiteral(" : ") + J::memberText(parameter, "type") +
           QStringLiteral(" [") + J::memberText(parameter, "mode") + QLatin1Char(']');
}

QStringList argumentSuggestions(const J& document, const J& call, const J& parameter)
{
    QStringList texts;
    for (const Suggestion& suggestion : suggestCallArguments(document, call, parameter))
        texts << QString::fromStdString(suggestion.text);
    return texts;
}

QStringList resultCandidates(const J& document, const J& call, const QString& returnType)
{
    const std::string type = returnType.toStdString();
    QStringList names;
    for (const auto& [name, entry] : scopeAt(document, call.member("id").text).vars)
        if (entry.writable && entry.type == type) names << QString::fromStdString(name);
    return names;
}

bool returnsValue(const J& function)
{
    return J::memberText(function, "return") != QLatin1String("void");
}

CallBuild buildCall(const J& call, const J& function, const CallAnswers& answers)
{
    CallBuild build;
    // Starting from a copy keeps the fields the answers do not cover.
    build.node = call;
    try {
        J args;
        args.type = J::Type::Array;
        const auto& params = function.member("params").items;
        // The parameters set the number of arguments, not the answers: with three parameters and
        // two answers the third is parsed from an empty text, and surplus answers are ignored.
        for (std::size_t i = 0; i < params.size(); ++i) {
            const QString text = i < static_cast<std::size_t>(answers.arguments.size())
                                     ? answers.arguments[static_cast<int>(i)]
                                     : QString();
            args.items.push_back(parseTypedExpression(text, J::memberText(params[i], "type")));
        }
        build.node.memberRef("args") = std::move(args);
        // A recursive call takes its function from the place it stands in, so the chosen name is
        // not stored for it.
        if (!isRecursion(call)) build.node.memberRef("name") = J::fromQString(answers.functionName);
        // A blank result removes the field, so a receiver left from an earlier call does not
        // survive.
        if (answers.result.trimmed().isEmpty())
            build.node.members.erase("result");
        else
            build.node.memberRef("result") = parseTypedExpression(answers.result, J::memberText(function, "return"));
    } catch (const std::runtime_error& error) {
        // The node may be half changed here: when the result text fails, the new arguments and
        // name are already in it.
        build.message = QString::fromUtf8(error.what());
        return build;
    }
    build.ok = true;
    return build;
}

}  // namespace vek
