#pragma once

#include "core/json_node.h"

#include <QByteArray>

#include <cstddef>
#include <deque>

namespace vek {

// Whole-document undo and redo. Each snapshot is the document packed into one
// byte string (every text kept exactly, a few bytes of framing per node), so
// a deep history of a large document holds no node trees.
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

private:
    std::deque<QByteArray> undo_;
    std::deque<QByteArray> redo_;
};

// The packed form of a node and back. Unpacking bytes that packNode did not
// make gives a null node.
QByteArray packNode(const J& node);
J unpackNode(const QByteArray& bytes);

}  // namespace vek
