#include "evaluation_harness.h"

#include "core/kind_table.h"
#include "runtime/member_keys.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek_test;

namespace {

// Remembered lookups point into the node's own members, so copies and edits
// must not keep them.
TEST(MemberCache, LookupsStayWithTheirOwnTree)
{
    J tree = parseTypedExpression(QStringLiteral("a + b * 2"), QString());
    tree.prepare(nullptr, true);
    cacheHotMembers(tree);
    const std::string left = "left";
    EXPECT_EQ(&tree.member(keys::kLeft), &tree.member(left));
    EXPECT_EQ(tree.member(keys::kRight).member(keys::kOp).text, "*");

    const J copy = tree;
    EXPECT_EQ(&copy.member(keys::kLeft), &copy.member(left));
    EXPECT_NE(&copy.member(keys::kLeft), &tree.member(keys::kLeft));

    J moved = std::move(tree);
    EXPECT_EQ(&moved.member(keys::kLeft), &moved.member(left));

    moved.memberRef("left") = parseTypedExpression(QStringLiteral("c"), QString());
    EXPECT_EQ(moved.member(keys::kLeft).member(keys::kName).text, "c");
    EXPECT_EQ(&moved.member(keys::kId), &moved.member(std::string("id")));
}

// The members each kind reads on every visit sit at the entries where their
// lookups start, so that none of them needs a second probe.
TEST(MemberCache, EveryKindFindsItsMembersAtTheirFirstEntry)
{
    std::vector<std::string> kinds;
    for (const KindEntry& row : kindTable()) {
        if (!row.name.empty()) kinds.push_back(row.name);
    }
    for (const char* kind : {"matrix.element", "matrix.rows", "matrix.cols", "fn.define", "param", "flow.case"})
        kinds.push_back(kind);
    for (const std::string& kind : kinds) {
        J node = newNode(QString::fromStdString(kind));
        for (const std::string& key : keys::kNames) {
            if (!key.empty() && key != keys::kKind && key != keys::kId) node.memberRef(key) = J::fromStdString("x");
        }
        node.prepare(nullptr, false);
        cacheHotMembers(node);
        const J::CachedMember* entries = node.memberCache.entries.get();
        ASSERT_NE(entries, nullptr) << kind;
        for (std::size_t entry = 0; entry < J::kCachedMembers; ++entry) {
            if (!entries[entry].key) continue;
            EXPECT_EQ(J::MemberCache::home(*entries[entry].key), entry) << kind << ": " << *entries[entry].key;
        }
    }
}

}  // namespace
