// What the modifier glyphs do to declarations, loops and function
// parameters, and where they refuse.
#include "editor/editing/modifiers.h"
#include "expression/expression_printer.h"
#include "editing_documents.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

using vek_test::nodeOf;

// The literal has an id of its own, "d-1", so that wrapping it and unwrapping it again can be
// shown to give back the same node and not a rebuilt one.
const J kDeclaration = nodeOf(R"({"kind":"declare","id":"d","name":"x","type":"int64",
    "init":{"kind":"literal","id":"d-1","type":"int64","value":5}})");
// It starts with neither "unbounded" nor "timeout_ms", so the tests see what the modifiers do when
// the member is absent.
const J kLoop = nodeOf(R"({"kind":"flow.while","id":"w","condition":{"kind":"literal","id":"w-1","type":"bool","value":true},"body":[]})");
// The parameters cover three cases: "a" with a mode, "b" without one, and a second "a" without
// one, which shows whether a change by name reaches past the first match.
const J kFunction = nodeOf(R"({"kind":"fn.define","id":"f","name":"f","return":"void","body":[],
    "params":[{"name":"a","type":"int64","mode":"value"},{"name":"b","type":"int64"},{"name":"a","type":"int64"}]})");
// No modifier fits this kind, so it must be refused for all of them.
const J kOutput = nodeOf(R"({"kind":"io.output","id":"o"})");

// For modifiers that must take effect: the check may ask for an answer but not refuse, and the
// change must give a new statement. The input is const, so results can be chained, as in applying
// a toggle twice.
J applied(const J& statement, const char* key, ModifierAnswer answer = {})
{
    const QString modifier = QString::fromUtf8(key);
    const ModifierCheck check = checkModifier(statement, modifier);
    EXPECT_NE(check.step, ModifierCheck::Step::Refused) << key;
    std::optional<J> changed = modifiedStatement(statement, modifier, answer);
    EXPECT_TRUE(changed.has_value()) << key;
    // On failure the unchanged statement is returned, so the caller's own expectations still run
    // and an empty optional is never dereferenced.
    return changed ? *changed : statement;
}

// Asks the check and the change separately, because both must agree: the check names the reason
// and the change gives nothing.
ModifierRefusal refusal(const J& statement, const char* key)
{
    const ModifierCheck check = checkModifier(statement, QString::fromUtf8(key));
    EXPECT_FALSE(modifiedStatement(statement, QString::fromUtf8(key), {}).has_value()) << key;
    // If the check did not refuse, None comes back, and the caller's comparison with a real reason
    // then fails.
    return check.step == ModifierCheck::Step::Refused ? check.refusal : ModifierRefusal::None;
}

J withType(J declaration, const char* type)
{
    // Only the type text changes; the initial value stays the literal 5, even under "int64[]". The
    // refusals that use this therefore depend on the declared type and not on the value. The
    // declaration is a copy, so the shared constant keeps its type.
    declaration.memberRef("type") = J::fromStdString(type);
    return declaration;
}

TEST(Modifiers, EachKindRefusesTheModifiersThatDoNotQualifyIt)
{
    // Held as pointers because the search below compares addresses: a statement counts as a target
    // only if it is the very same constant.
    const J* statements[] = {&kDeclaration, &kLoop, &kFunction, &kOutput};
    // Which statement (as above) each modifier applies to.
    const std::pair<const char*, std::vector<const J*>> applies[] = {
        {"mod.readonly", {&kDeclaration, &kFunction}}, {"mod.writable", {&kDeclaration}},
        {"mod.value", {&kFunction}},                   {"mod.reference", {&kFunction}},
        {"mod.protected", {&kDeclaration}},            {"mod.optional", {&kDeclaration}},
        {"mod.unbounded", {&kLoop}},                   {"mod.timed", {&kLoop}},
    };
    // Eight modifiers against four statements make 32 pairs, of which 9 fit. The other 23 must be
    // refused as Incompatible, not for one of the more specific reasons.
    for (const auto& [key, targets] : applies) {
        for (const J* statement : statements) {
            const bool fits = std::find(targets.begin(), targets.end(), statement) != targets.end();
            const ModifierCheck check = checkModifier(*statement, QString::fromUtf8(key));
            // Fitting means only that the step is not Refused. A step that first asks for
            // something, such as "mod.timed" on the loop, counts as fitting.
            EXPECT_EQ(check.step != ModifierCheck::Step::Refused, fits) << key << " on " << statement->member("kind").text;
            if (!fits) {
                EXPECT_EQ(check.refusal, ModifierRefusal::Incompatible) << key;
            }
        }
    }
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::Incompatible, true), "Select a compatible declaration or function.");
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::Incompatible, false),
              "Selezionare una dichiarazione o una funzione compatibile.");
}

TEST(Modifiers, ProtectedTogglesOnScalarsOnly)
{
    EXPECT_EQ(refusal(withType(kDeclaration, "int64[]"), "mod.protected"), ModifierRefusal::ProtectedNeedsScalar);
    EXPECT_EQ(refusal(withType(kDeclaration, "optional<int64>"), "mod.protected"), ModifierRefusal::ProtectedNeedsScalar);
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::ProtectedNeedsScalar, true), "Protected requires a scalar.");
    const J once = applied(kDeclaration, "mod.protected");
    EXPECT_TRUE(once.member("protected").boolValue);
    const J twice = applied(once, "mod.protected");
    // Switching it off stores false and does not remove the member. The type is checked first,
    // because reading the flag alone would not tell a stored false from an absent member.
    EXPECT_EQ(twice.member("protected").type, J::Type::Bool);
    EXPECT_FALSE(twice.member("protected").boolValue);
}

TEST(Modifiers, OptionalWrapsAScalarInSomeAndUnwrapsItAgain)
{
    // The type and the initial value have to change together: "int64" with the literal 5 becomes
    // "optional<int64>" with an optional.some node whose "expr" is that literal.
    const J wrapped = applied(kDeclaration, "mod.optional");
    EXPECT_EQ(wrapped.member("type").text, "optional<int64>");
    EXPECT_EQ(wrapped.member("init").member("kind").text, "optional.some");
    // The wrapper is a new node, so it needs an id besides the one its inner expression keeps.
    EXPECT_FALSE(J::memberText(wrapped.member("init"), "id").isEmpty());
    EXPECT_EQ(expressionText(wrapped.member("init").member("expr")), "5");

    const J unwrapped = applied(wrapped, "mod.optional");
    EXPECT_EQ(unwrapped.member("type").text, "int64");
    EXPECT_EQ(unwrapped.member("init").member("kind").text, "literal");
    // The inner node is lifted out with its old id, so wrapping and unwrapping leaves the
    // expression's identity as it was.
    EXPECT_EQ(J::memberText(unwrapped.member("init"), "id"), "d-1");
    EXPECT_EQ(expressionText(unwrapped.member("init")), "5");
}

TEST(Modifiers, OptionalRefusals)
{
    EXPECT_EQ(refusal(applied(kDeclaration, "mod.protected"), "mod.optional"),
              ModifierRefusal::RemoveProtectedFirst);
    EXPECT_EQ(refusal(withType(kDeclaration, "float64[]"), "mod.optional"), ModifierRefusal::OptionalNeedsScalar);
    // Unwrapping takes the value out of optional.some. With optional.none there is nothing to take
    // out for the plain int64, so the toggle is refused until a value is set.
    J none = withType(kDeclaration, "optional<int64>");
    none.memberRef("init") = nodeOf(R"({"kind":"optional.none","id":"n"})");
    EXPECT_EQ(refusal(none, "mod.optional"), ModifierRefusal::SetSomeValueFirst);
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::RemoveProtectedFirst, true), "Remove Protected first.");
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::OptionalNeedsScalar, false), "Optional richiede uno scalare.");
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::SetSomeValueFirst, true), "Set a some(...) value first.");
}

// Read only and writable set the flag; setting what is already there is no change.
TEST(Modifiers, ReadonlyAndWritableSetTheFlagOnlyWhenItChanges)
{
    const J readonly = applied(kDeclaration, "mod.readonly");
    EXPECT_TRUE(readonly.member("readonly").boolValue);
    // An empty result here means no change, not a refusal, so a caller can tell that there is
    // nothing to store.
    EXPECT_FALSE(modifiedStatement(readonly, QStringLiteral("mod.readonly"), {}).has_value());
    const J writable = applied(readonly, "mod.writable");
    EXPECT_EQ(writable.member("readonly").type, J::Type::Bool);
    EXPECT_FALSE(writable.member("readonly").boolValue);
    EXPECT_FALSE(modifiedStatement(writable, QStringLiteral("mod.writable"), {}).has_value());
    // Without the member, writable still writes false: absent only reads as false.
    EXPECT_TRUE(applied(kDeclaration, "mod.writable").hasMember("readonly"));
}

TEST(Modifiers, UnboundedToggles)
{
    const J once = applied(kLoop, "mod.unbounded");
    EXPECT_TRUE(once.member("unbounded").boolValue);
    EXPECT_FALSE(applied(once, "mod.unbounded").member("unbounded").boolValue);
}

TEST(Modifiers, TimedAsksForADurationAndZeroRemovesTheLimit)
{
    // The check changes nothing; it only says that a duration is needed and which one to offer
    // first, 5000 ms when the loop has no limit yet.
    const ModifierCheck first = checkModifier(kLoop, QStringLiteral("mod.timed"));
    EXPECT_EQ(first.step, ModifierCheck::Step::AskDuration);
    EXPECT_EQ(first.initialDurationMs, 5000);

    const J limited = applied(kLoop, "mod.timed", {2500, {}});
    // The limit is stored as a string of digits, not as a JSON number.
    EXPECT_EQ(limited.member("timeout_ms").type, J::Type::String);
    EXPECT_EQ(limited.member("timeout_ms").text, "2500");
    EXPECT_EQ(checkModifier(limited, QStringLiteral("mod.timed")).initialDurationMs, 2500);
    EXPECT_FALSE(applied(limited, "mod.timed", {0, {}}).hasMember("timeout_ms"));
    // Zero on a loop without a limit is still an answer that applies.
    EXPECT_FALSE(applied(kLoop, "mod.timed", {0, {}}).hasMember("timeout_ms"));

    // Each pair is the stored JSON text and the duration offered for it. Text that is not a number
    // and negative values give 0, and 99999999999, which does not fit a 32-bit int, is held to
    // 86400000 ms, or 24 hours. A JSON number such as 7 is read as well as a string.
    const std::pair<const char*, int> initials[] = {{"\"abc\"", 0}, {"\"-5\"", 0}, {"\"99999999999\"", 86400000}, {"7", 7}};
    for (const auto& [stored, initial] : initials) {
        J loop = kLoop;
        // The text is wrapped in an object and the member taken out again, so the value keeps the
        // JSON type it was written with: "7" becomes {"v":7} and gives a number, while the quoted
        // entries give strings.
        loop.memberRef("timeout_ms") = nodeOf((std::string(R"({"v":)") + stored + "}").c_str()).member("v");
        EXPECT_EQ(checkModifier(loop, QStringLiteral("mod.timed")).initialDurationMs, initial) << stored;
    }
}

TEST(Modifiers, ParameterModeGoesToTheFirstParameterOfTheChosenName)
{
    const ModifierCheck check = checkModifier(kFunction, QStringLiteral("mod.reference"));
    EXPECT_EQ(check.step, ModifierCheck::Step::AskParameter);
    // The names come in parameter order with the duplicate kept, so the list matches the
    // parameters one for one.
    EXPECT_EQ(check.parameterNames, (QStringList{"a", "b", "a"}));

    // The answer holds a name and not a position, so "a" reaches index 0, which goes from value to
    // reference, while index 2 still has no mode at all.
    const J changed = applied(kFunction, "mod.reference", {0, QStringLiteral("a")});
    EXPECT_EQ(J::memberText(changed.member("params").items[0], "mode"), "reference");
    EXPECT_FALSE(changed.member("params").items[2].hasMember("mode"));
    // "b" had no mode, so here the member is added and not replaced.
    EXPECT_EQ(J::memberText(applied(kFunction, "mod.readonly", {0, QStringLiteral("b")}).member("params").items[1], "mode"),
              "readonly");

    // The mode it already has, or a name it lacks, changes nothing.
    EXPECT_FALSE(modifiedStatement(kFunction, QStringLiteral("mod.value"), {0, QStringLiteral("a")}).has_value());
    EXPECT_FALSE(modifiedStatement(kFunction, QStringLiteral("mod.value"), {0, QStringLiteral("z")}).has_value());

    J bare = kFunction;
    // The array stays but is empty, which gives a reason of its own: the function is a fitting
    // target, yet there is no parameter to choose.
    bare.memberRef("params").items = std::vector<J>{};
    EXPECT_EQ(refusal(bare, "mod.value"), ModifierRefusal::DefineParametersFirst);
    EXPECT_EQ(modifierRefusalText(ModifierRefusal::DefineParametersFirst, true), "Define parameters first.");
}

}  // namespace
}  // namespace vek
