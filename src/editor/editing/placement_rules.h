#pragma once

#include <QString>

#include <string>

namespace vek {

// Where a statement lands, in the terms of the language's structure.
struct PlacementContext {
    // The document's "functions" array.
    bool inFunctions = false;
    // The "body" of a "flow.switch".
    bool inSwitchBody = false;
    // The "body" of a "fn.parallel" or "fn.async".
    bool inTaskBody = false;
};

// The context of the block `member` of an owner of kind `ownerKind` (empty
// for the document root).
PlacementContext placementContextOf(const std::string& ownerKind, const std::string& member);

// The three placement rules, each binding both ways: function definitions
// exactly among the functions, cases and the default exactly in a switch
// body, processes exactly in a parallel or async body.
enum class PlacementRule { None, Functions, SwitchCases, Processes };

// The first rule a statement of `kind` breaks in that context, in the order
// above; None when it fits.
PlacementRule brokenPlacementRule(const QString& kind, const PlacementContext& context);
// The explanation shown when `rule` refuses an insertion.
QString placementRuleMessage(PlacementRule rule, bool english);

}  // namespace vek
