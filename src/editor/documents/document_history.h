#pragma once

#include "core/json_node.h"

#include <QByteArray>

#include <cstddef>
#include <deque>
#include <vector>

namespace vek {

// Whole-document undo and redo. Each snapshot is the document packed into one
// byte string (every text kept exactly, a few bytes of framing per node), cut
// into chunks at places chosen by the bytes themselves; a snapshot reuses the
// chunks of the one next to it that are equal, so snapshots of nearly the same
// document share everything but the chunks around their difference, and a
// deep history of a large document holds about one packed copy.
class DocumentHistory {
public:
    // An edit leaves at most this many snapshots on the undo side.
    static constexpr std::size_t kDepth = 100;

    // Called right before an edit changes `document`: keeps its state, drops
    // the oldest past the depth and forgets everything that could be redone.
    void push(const J& document);
    // Swaps `document` with the last undo (redo) snapshot, keeping the
    // current state on the other side. False, with nothing changed, when
    // that side is empty.
    bool undo(J& document);
    bool redo(J& document);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }
    void clear();

    // The bytes of the distinct chunks that both sides hold.
    std::size_t heldBytes() const;

private:
    using Snapshot = std::vector<QByteArray>;

    // Moves the last snapshot of `from` into `document`, after keeping the
    // document's state at the end of `to`.
    static bool swapLast(std::deque<Snapshot>& from, std::deque<Snapshot>& to, J& document);
    static Snapshot snapshotOf(const J& document, const Snapshot* neighbour);
    static J documentOf(const Snapshot& snapshot);

    std::deque<Snapshot> undo_;
    std::deque<Snapshot> redo_;
};

// The packed form of a node and back. Unpacking bytes that packNode did not
// make gives a null node.
QByteArray packNode(const J& node);
J unpackNode(const QByteArray& bytes);

}  // namespace vek
