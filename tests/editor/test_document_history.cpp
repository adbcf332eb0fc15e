// Whole-document undo on a large document: what the history holds and what
// it gives back.
#include "editor/documents/document_history.h"

#include <gtest/gtest.h>

#include <string>

namespace vek {
namespace {

// A document of `statements` output statements, each with its own text.
J largeDocument(int statements)
{
    J document = newDocument();
    J& body = document.memberRef("body");
    for (int index = 0; index < statements; ++index) {
        J statement;
        statement.type = J::Type::Object;
        statement.memberRef("kind") = J::fromStdString("io.output");
        statement.memberRef("id") = J::fromStdString("n" + std::to_string(index));
        statement.memberRef("text") = J::fromStdString("line " + std::to_string(index * 7919 % 10007));
        body.items.push_back(statement);
    }
    return document;
}

// 100 small edits spread over a large document hold about one packed copy,
// not one per edit, and every step still comes back exactly.
TEST(DocumentHistory, SnapshotsOfSmallEditsShareTheirUnchangedBytes)
{
    J document = largeDocument(5000);
    const std::size_t oneCopy = static_cast<std::size_t>(packNode(document).size());
    DocumentHistory history;
    std::vector<QByteArray> states;
    for (int edit = 0; edit < 100; ++edit) {
        states.push_back(packNode(document));
        history.push(document);
        J& statement = document.memberRef("body").items[static_cast<std::size_t>(edit) * 49];
        statement.memberRef("text").text = "edited " + std::to_string(edit);
    }
    EXPECT_LT(history.heldBytes(), 3 * oneCopy);

    const QByteArray last = packNode(document);
    for (int edit = 99; edit >= 0; --edit) {
        ASSERT_TRUE(history.undo(document));
        ASSERT_EQ(packNode(document), states[static_cast<std::size_t>(edit)]) << "undo to state " << edit;
    }
    EXPECT_LT(history.heldBytes(), 3 * oneCopy);
    while (history.redo(document)) {
    }
    EXPECT_EQ(packNode(document), last);
}

}  // namespace
}  // namespace vek
