#include "expression/expression_parser.h"
#include "expression/expression_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A string literal shown as expression text and committed back is the same
// string, down to a U+FEFF that begins it.
TEST(ExpressionPrinter, StringLiteralKeepsALeadingMark)
{
    for (const std::string& value : {std::string("\xEF\xBB\xBFx"), std::string("\xEF\xBB\xBF\xEF\xBB\xBF"),
                                     std::string("a\"b\\\n")}) {
        vek::J literal = vek::newNode(QStringLiteral("literal"));
        literal.memberRef("type") = vek::J::fromStdString("string");
        literal.memberRef("value") = vek::J::fromStdString(value);
        const vek::J read = vek::parseTypedExpression(vek::expressionText(literal), QStringLiteral("string"));
        EXPECT_EQ(read.member("value").text, value);
    }
}

}  // namespace
