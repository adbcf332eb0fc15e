#pragma once

#include "core/json_node.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace vek {

// The clipboard format of copied statements; no plain-text form is offered.
inline const QString kFragmentMimeType = QStringLiteral("application/x-vek-ast+json");
// The longest payload a paste reads.
constexpr int kMaxFragmentBytes = 16777216;

// The compact UTF-8 fragment document of `nodes` (an array, in block order):
// exactly "schema" "vek.fragment", "version" 1 and "nodes".
QByteArray fragmentBytes(const J& nodes);

// The "nodes" of a fragment document. Clipboard bytes come from any program:
// false, leaving `nodes` alone, for a payload longer than kMaxFragmentBytes,
// anything that does not parse, a root that is no object, a "schema" other
// than the string "vek.fragment", a "version" that is not the number 1, and
// "nodes" missing, not an array or empty. The elements are checked against
// their destination by fitsDestination.
bool readFragment(const QByteArray& bytes, J& nodes);

// Where the program view's current item puts pasted statements, in the
// terms of its item roles: the item's node id and block member (empty for a
// statement item) and, for a statement item, the same of its parent item.
struct PasteAnchor {
    QString itemId;
    QString itemMember;
    bool hasParent = false;
    QString parentId;
    QString parentMember;
};

// An insertion place: the owner node (the document root when its id is
// empty), the owner's block member and the index in that array. The member
// may be missing yet; inserting creates it.
struct FragmentDestination {
    QString ownerId;
    std::string ownerKind;
    std::string member;
    unsigned index = 0;
};

// A block item appends to its block; a statement item inserts right after
// that statement in the block that holds it. False when the anchor names no
// node, the member holds something other than an array, or the roles do not
// match the document.
bool resolveDestination(J& document, const PasteAnchor& anchor, FragmentDestination& destination);

// True when every element of `nodes` is an object with a "kind" and an "id"
// and belongs in the destination: function definitions exactly in
// "functions", cases and the default exactly in a switch body, processes
// exactly in the body of a parallel or async block.
bool fitsDestination(const J& nodes, const FragmentDestination& destination);

// Inserts the elements of `nodes`, each with fresh ids throughout, in order
// at the destination (creating the member when missing); returns the first
// inserted node's id, empty when the destination no longer exists and
// nothing was inserted.
QString insertAtDestination(J& document, const FragmentDestination& destination, J nodes);

}  // namespace vek
