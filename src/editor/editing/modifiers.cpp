/*
 * Decides whether a modifier key applies to a loop, a declaration or a function, and builds the
 * changed statement. The check comes first and either refuses, asks for a duration or a parameter,
 * or reports that no answer is needed. Building the change runs the same check again, so the
 * helpers that edit the statement can rely on the cases it has ruled out. They work on copies and
 * leave the statement passed in untouched.
 */
#include "editor/editing/modifiers.h"

#include "core/type_strings.h"

#include <algorithm>

namespace vek {
namespace {

using Step = ModifierCheck::Step;

// Only the reason is filled in; the step keeps its default, and modifiedStatement recognises a
// refusal by the step alone.
ModifierCheck refused(ModifierRefusal refusal)
{
    ModifierCheck check;
    check.refusal = refusal;
    return check;
}

ModifierCheck ready()
{
    ModifierCheck check;
    check.step = Step::Ready;
    return check;
}

bool flag(const J& node, const char* field)
{
    // A missing field, or one holding something other than a Bool such as the text "true", reads
    // as false.
    const J& value = node.member(field);
    return value.type == J::Type::Bool && value.boolValue;
}

J boolean(bool value)
{
    J node;
    node.type = J::Type::Bool;
    node.boolValue = value;
    return node;
}

// The loop's limit as the dialog starts at it: 5000 without one, 0 for a
// text that is no integer, clamped to the dialog's range.
int initialDuration(const J& loop)
{
    if (!loop.hasMember("timeout_ms")) return kDefaultLoopDurationMs;
    bool ok = false;
    // Parsing in 64 bits lets a number too large for an int reach the clamp: 3000000000 starts the
    // dialog at the maximum, and -5 starts it at 0.
    const qlonglong value = QString::fromStdString(loop.member("timeout_ms").text).toLongLong(&ok);
    if (!ok) return 0;
    return static_cast<int>(std::clamp<qlonglong>(value, 0, kMaxLoopDurationMs));
}

ModifierCheck checkLoop(const J& loop, const QString& key)
{
    // This key flips a flag and needs no answer, whereas the timed key asks even when a limit is
    // already set, since an answer of 0 is how the limit is removed.
    if (key == QLatin1String("mod.unbounded")) return ready();
    if (key != QLatin1String("mod.timed")) return refused(ModifierRefusal::Incompatible);
    ModifierCheck check;
    check.step = Step::AskDuration;
    check.initialDurationMs = initialDuration(loop);
    return check;
}

ModifierCheck checkOptional(const J& declaration)
{
    if (flag(declaration, "protected")) return refused(ModifierRefusal::RemoveProtectedFirst);
    const std::string type = declaration.member("type").text;
    // An empty inner type means the declaration is not optional yet, so the key would wrap it and
    // needs a scalar. Otherwise the key would unwrap it, which needs a some(...) initialiser to
    // take the value from.
    if (optionalInnerType(type).empty())
        return isScalarType(type) ? ready() : refused(ModifierRefusal::OptionalNeedsScalar);
    return declaration.member("init").member("kind").text == "optional.some"
               ? ready()
               : refused(ModifierRefusal::SetSomeValueFirst);
}

ModifierCheck checkDeclaration(const J& declaration, const QString& key)
{
    // The key is a toggle, so the scalar test applies to switching protection off as well as on.
    if (key == QLatin1String("mod.protected"))
        return isScalarType(declaration.member("type").text) ? ready()
                                                               : refused(ModifierRefusal::ProtectedNeedsScalar);
    if (key == QLatin1String("mod.optional")) return checkOptional(declaration);
    if (key == QLatin1String("mod.readonly") || key == QLatin1String("mod.writable")) return ready();
    return refused(ModifierRefusal::Incompatible);
}

// The empty result for other keys doubles as checkFunction's test of whether a key suits a
// function.
QString parameterMode(const QString& key)
{
    if (key == QLatin1String("mod.readonly")) return QStringLiteral("readonly");
    if (key == QLatin1String("mod.value")) return QStringLiteral("value");
    if (key == QLatin1String("mod.reference")) return QStringLiteral("reference");
    return QString();
}

ModifierCheck checkFunction(const J& function, const QString& key)
{
    if (parameterMode(key).isEmpty()) return refused(ModifierRefusal::Incompatible);
    ModifierCheck check;
    for (const J& parameter : function.member("params").items) check.parameterNames << J::memberText(parameter, "name");
    if (check.parameterNames.isEmpty()) return refused(ModifierRefusal::DefineParametersFirst);
    // Even a single parameter is asked for, as the mode is stored on the parameter and not on the
    // function.
    check.step = Step::AskParameter;
    return check;
}

// Wraps a scalar declaration into optional<T> with some(init), or unwraps
// some(...) back to T; checkOptional has ruled out every other case.
void toggleOptional(J& declaration)
{
    // Two toggles cancel out: type T with initialiser x becomes optional<T> with some(x), and the
    // next toggle restores T and x.
    const std::string type = declaration.member("type").text;
    const std::string inner = optionalInnerType(type);
    J& init = declaration.memberRef("init");
    if (inner.empty()) {
        J some = newNode(QStringLiteral("optional.some"));
        some.memberRef("expr") = std::move(init);
        init = std::move(some);
        declaration.memberRef("type") = J::fromStdString("optional<" + type + ">");
    } else {
        // The expression lives inside init, so it is copied out before init is overwritten.
        J content = init.member("expr");
        init = std::move(content);
        declaration.memberRef("type") = J::fromStdString(inner);
    }
}

std::optional<J> withParameterMode(const J& function, const QString& key, const QString& name)
{
    const J& parameters = function.member("params");
    const auto found = std::find_if(parameters.items.begin(), parameters.items.end(),
                                    [&](const J& parameter) { return J::memberText(parameter, "name") == name; });
    const QString mode = parameterMode(key);
    // An unknown name or a mode already in place gives no statement, so the caller can tell that
    // nothing changed. With repeated names, the first parameter is the one examined.
    if (found == parameters.items.end() || J::memberText(*found, "mode") == mode) return std::nullopt;
    J changed = function;
    // The iterator belongs to the original function, so its offset is used to reach the same
    // parameter in the copy.
    changed.memberRef("params").items[static_cast<std::size_t>(found - parameters.items.begin())].memberRef("mode") =
        J::fromQString(mode);
    return changed;
}

std::optional<J> changedLoop(J loop, const QString& key, int durationMs)
{
    if (key == QLatin1String("mod.unbounded")) {
        loop.memberRef("unbounded") = boolean(!flag(loop, "unbounded"));
    } else if (durationMs > 0) {
        // The limit is stored as decimal text and capped at the maximum. Zero or a negative
        // duration removes it, and the loop is returned even if it had no limit to remove.
        loop.memberRef("timeout_ms") = J::fromQString(QString::number(std::min(durationMs, kMaxLoopDurationMs)));
    } else {
        loop.members.erase("timeout_ms");
    }
    return loop;
}

std::optional<J> changedDeclaration(J declaration, const QString& key)
{
    if (key == QLatin1String("mod.protected")) {
        declaration.memberRef("protected") = boolean(!flag(declaration, "protected"));
    } else if (key == QLatin1String("mod.optional")) {
        toggleOptional(declaration);
    } else {
        // Just the readonly and writable keys get this far, because checkDeclaration refuses the
        // rest, so anything but readonly means writable.
        const bool want = key == QLatin1String("mod.readonly");
        const J& readonly = declaration.member("readonly");
        // A missing member does not count as writable already: the writable key then stores an
        // explicit false, while a stored false gives no change.
        if (declaration.hasMember("readonly") && readonly.type == J::Type::Bool && readonly.boolValue == want)
            return std::nullopt;
        declaration.memberRef("readonly") = boolean(want);
    }
    return declaration;
}

}  // namespace

QString modifierRefusalText(ModifierRefusal refusal, bool english)
{
    switch (refusal) {
    case ModifierRefusal::Incompatible:
        return english ? QStringLiteral("Select a compatible declaration or function.")
                       : QStringLiteral("Selezionare una dichiarazione o una funzione compatibile.");
    case ModifierRefusal::ProtectedNeedsScalar:
        return english ? QStringLiteral("Protected requires a scalar.") : QStringLiteral("Protected richiede uno scalare.");
    case ModifierRefusal::OptionalNeedsScalar:
        return english ? QStringLiteral("Optional requires a scalar.") : QStringLiteral("Optional richiede uno scalare.");
    case ModifierRefusal::RemoveProtectedFirst:
        return english ? QStringLiteral("Remove Protected first.") : QStringLiteral("Rimuovere prima Protected.");
    case ModifierRefusal::SetSomeValueFirst:
        return english ? QStringLiteral("Set a some(...) value first.") : QStringLiteral("Impostare prima un valore some(...).");
    case ModifierRefusal::DefineParametersFirst:
        return english ? QStringLiteral("Define parameters first.") : QStringLiteral("Definire prima i parametri.");
    // A refusal without a case of its own would also end in the empty text below.
    case ModifierRefusal::None: break;
    }
    return QString();
}

ModifierCheck checkModifier(const J& statement, const QString& key)
{
    const std::string& kind = statement.member("kind").text;
    if (kind == "flow.while") return checkLoop(statement, key);
    if (kind == "declare") return checkDeclaration(statement, key);
    if (kind == "fn.define") return checkFunction(statement, key);
    return refused(ModifierRefusal::Incompatible);
}

std::optional<J> modifiedStatement(const J& statement, const QString& key, const ModifierAnswer& answer)
{
    const ModifierCheck check = checkModifier(statement, key);
    // The steps that ask for something pass as well, since the answer is already supplied here;
    // just a refusal stops.
    if (check.step == Step::Refused) return std::nullopt;
    const std::string& kind = statement.member("kind").text;
    if (kind == "flow.while") return changedLoop(statement, key, answer.durationMs);
    if (kind == "declare") return changedDeclaration(statement, key);
    // Function definitions are what remains, as checkModifier refuses other kinds; a kind newly
    // accepted there needs its own branch above this line.
    return withParameterMode(statement, key, answer.parameter);
}

}  // namespace vek
