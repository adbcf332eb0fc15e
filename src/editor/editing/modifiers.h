#pragma once

#include "core/json_node.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vek {

// Why a modifier does not apply to the selected statement.
enum class ModifierRefusal {
    None,
    Incompatible,
    ProtectedNeedsScalar,
    OptionalNeedsScalar,
    RemoveProtectedFirst,
    SetSomeValueFirst,
    DefineParametersFirst,
};

QString modifierRefusalText(ModifierRefusal refusal, bool english);

// What applying a modifier to a statement needs before it can change it.
struct ModifierCheck {
    enum class Step { Refused, Ready, AskDuration, AskParameter };
    Step step = Step::Refused;
    ModifierRefusal refusal = ModifierRefusal::None;
    // AskDuration: the value the dialog starts at, in milliseconds.
    int initialDurationMs = 0;
    // AskParameter: the names of the function's parameters, in order.
    QStringList parameterNames;
};

// The duration dialog's range: 0 (no limit) to one day.
constexpr int kMaxLoopDurationMs = 86400000;
constexpr int kDefaultLoopDurationMs = 5000;

// Every check of `key` (a "mod." glyph key) against the statement, before
// any dialog or change.
ModifierCheck checkModifier(const J& statement, const QString& key);

// The answers of the dialog checkModifier asked for.
struct ModifierAnswer {
    int durationMs = 0;
    QString parameter;
};

// The statement with the modifier applied, for a check that was Ready or
// whose dialog was answered; none when the modifier would change nothing
// (a mode or read-only flag it already has, a parameter name it lacks).
std::optional<J> modifiedStatement(const J& statement, const QString& key, const ModifierAnswer& answer);

}  // namespace vek
