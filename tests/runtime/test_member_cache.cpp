#include "evaluation_harness.h"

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

}  // namespace
