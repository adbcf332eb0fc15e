/*
 * Decides whether a statement may be placed in a block. placementContextOf turns the block into
 * three flags, brokenPlacementRule compares them with the statement's kind, and
 * placementRuleMessage words the refusal in English or Italian.
 */
#include "editor/editing/placement_rules.h"

namespace vek {

PlacementContext placementContextOf(const std::string& ownerKind, const std::string& member)
{
    const std::string& owner = ownerKind;
    const bool body = member == "body";
    PlacementContext context;
    // Judged by the member name alone, whatever the owner; the other two flags need the owner's
    // kind as well.
    context.inFunctions = member == "functions";
    context.inSwitchBody = body && owner == "flow.switch";
    context.inTaskBody = body && (owner == "fn.parallel" || owner == "fn.async");
    return context;
}

PlacementRule brokenPlacementRule(const QString& kind, const PlacementContext& context)
{
    const bool isCase = kind == QLatin1String("flow.case") || kind == QLatin1String("flow.default");
    // Comparing two booleans with != catches both directions: a flow.if among the functions and a
    // fn.define in a body both break this rule. A flow.case among the functions also reports
    // Functions, since this test comes first.
    if ((kind == QLatin1String("fn.define")) != context.inFunctions) return PlacementRule::Functions;
    if (isCase != context.inSwitchBody) return PlacementRule::SwitchCases;
    if ((kind == QLatin1String("fn.process")) != context.inTaskBody) return PlacementRule::Processes;
    return PlacementRule::None;
}

QString placementRuleMessage(PlacementRule rule, bool english)
{
    switch (rule) {
    case PlacementRule::Functions:
        return english ? QStringLiteral("Insert functions in Functions; insert statements in bodies.")
                       : QStringLiteral("Le funzioni si inseriscono nel blocco Funzioni; le istruzioni nei corpi.");
    case PlacementRule::SwitchCases:
        return english ? QStringLiteral("Case and Default only in Switch body; statements in branches.")
                       : QStringLiteral("Case e Default solo nel corpo dello Switch; le istruzioni nei rami.");
    case PlacementRule::Processes:
        return english ? QStringLiteral("Process only inside Parallel or Async body.")
                       : QStringLiteral("Process solo nel corpo di Parallel o Async.");
    case PlacementRule::None: break;
    }
    // None gives an empty text.
    return QString();
}

}  // namespace vek
