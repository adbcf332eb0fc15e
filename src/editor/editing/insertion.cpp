/*
 * Works out where a glyph would go and which placement rule it would break there, and inserts a
 * finished statement as a list of one through insertAtDestination.
 */
#include "editor/editing/insertion.h"

namespace vek {

bool isModifierKey(const QString& key)
{
    return key.startsWith(QLatin1String("mod."));
}

bool planGlyphInsertion(J& document, const PasteAnchor& anchor, const QString& key, GlyphInsertion& insertion)
{
    if (!resolveDestination(document, anchor, insertion.destination)) return false;
    insertion.context = placementContextOf(insertion.destination.ownerKind, insertion.destination.member);
    // A broken rule still returns true, so callers have to look at brokenRule before inserting.
    insertion.brokenRule = brokenPlacementRule(key, insertion.context);
    return true;
}

QString insertStatement(J& document, const FragmentDestination& destination, J statement)
{
    J statements;
    statements.type = J::Type::Array;
    statements.items.push_back(std::move(statement));
    return insertAtDestination(document, destination, std::move(statements));
}

}  // namespace vek
