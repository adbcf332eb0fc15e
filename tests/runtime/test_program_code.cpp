/*
 * Checks how ProgramCode turns JSON nodes into compiled ones: decoded literals, operators,
 * variable slots and the lookup from a source object to its node. Single nodes are compiled with
 * compileDetached, and the last test compiles a whole generated document. Compiled nodes point
 * back to their source objects, so each test keeps the JSON alive while it reads them.
 */
#include "runtime/program_code.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <limits>

namespace {

using vek::CodeNode;
using vek::J;
using vek::ProgramCode;
using vek::ScalarLiteral;

// Invalid JSON is reported with its text but does not stop the test, which goes on with an empty
// object. The top level must be an object, because an array would also come out empty.
J parseObject(const char* json)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return vek::readJson(object);
}

// Copies the bytes of the double, so payloads are compared bit for bit and not by numeric value.
// For 2.5 the result is 0x4004000000000000.
std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A scalar literal is decoded once when its text is in the form the validator
// accepts; any other literal keeps a constant of its type.
TEST(ProgramCode, DecodesOnlyWellFormedScalarLiterals)
{
    // An int64 must be written as a string and a float64 as a JSON number; the opposite forms are
    // not decoded. "007" fails for its leading zeros, and the number with twenty digits lies above
    // the int64 maximum of 9223372036854775807. The smallest int64 is expected as its unsigned bit
    // pattern.
    const struct {
        const char* json;
        ScalarLiteral literal;
        std::uint64_t payload;
    } cases[] = {
        {R"({"type": "int64", "value": "42"})", ScalarLiteral::Int64, 42},
        {R"({"type": "int64", "value": "-9223372036854775808"})", ScalarLiteral::Int64,
         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min())},
        {R"({"type": "int64", "value": 42})", ScalarLiteral::None, 0},
        {R"({"type": "int64", "value": "99999999999999999999"})", ScalarLiteral::None, 0},
        {R"({"type": "int64", "value": " 7x"})", ScalarLiteral::None, 0},
        {R"({"type": "int64", "value": "007"})", ScalarLiteral::None, 0},
        {R"({"type": "float64", "value": 2.5})", ScalarLiteral::Float64, bitsOf(2.5)},
        {R"({"type": "float64", "value": "2.5"})", ScalarLiteral::None, 0},
        {R"({"type": "bool", "value": true})", ScalarLiteral::Bool, 1},
        {R"({"type": "bool", "value": false})", ScalarLiteral::Bool, 0},
        {R"({"type": "bool", "value": "true"})", ScalarLiteral::None, 0},
        {R"({"type": "string", "value": "42"})", ScalarLiteral::None, 0},
        {R"({"value": "42"})", ScalarLiteral::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        J literal = parseObject(c.json);
        // The kind is the same for all rows, so it is added here and the table holds only what
        // differs.
        literal.memberRef("kind") = J::fromStdString("literal");
        ProgramCode code;
        const CodeNode& node = code.compileDetached(literal);
        EXPECT_EQ(node.literal, c.literal);
        if (c.literal != ScalarLiteral::None) {
            // The payload counts only for a decoded literal. The zeros in the None rows are
            // fillers and are never compared.
            EXPECT_EQ(node.payload, c.payload);
        } else {
            // ASSERT is needed here, because the next line reads through the pointer.
            ASSERT_NE(node.constant, nullptr);
            EXPECT_EQ(node.constant->type, literal.member("type").text);
        }
    }
}

// "%" has no row in the kind table; it is an operator all the same.
TEST(ProgramCode, DecodesEveryBinaryOperatorText)
{
    // The last row shows that "mod" is not a second spelling of the remainder: an unrecognized
    // text gives Unknown, and compiling still returns a node.
    const struct {
        const char* op;
        vek::BinaryOp decoded;
    } cases[] = {
        {"+", vek::BinaryOp::Add},           {"-", vek::BinaryOp::Subtract},
        {"*", vek::BinaryOp::Multiply},      {"/", vek::BinaryOp::Divide},
        {"div", vek::BinaryOp::IntegerDivide}, {"%", vek::BinaryOp::Remainder},
        {"<=", vek::BinaryOp::LessEqual},    {">=", vek::BinaryOp::GreaterEqual},
        {"logic.and", vek::BinaryOp::And},   {"logic.or", vek::BinaryOp::Or},
        {"logic.xor", vek::BinaryOp::Xor},   {"logic.eq", vek::BinaryOp::Equal},
        {"logic.ne", vek::BinaryOp::NotEqual}, {"logic.lt", vek::BinaryOp::Less},
        {"logic.gt", vek::BinaryOp::Greater}, {"mod", vek::BinaryOp::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        J binary = parseObject(R"({"kind": "binary", "id": "b"})");
        binary.memberRef("op") = J::fromStdString(c.op);
        ProgramCode code;
        EXPECT_EQ(code.compileDetached(binary).op, c.decoded);
    }
}

// A name is resolved once, to the slot of the declaration it sees; a name no
// declaration binds has none, and missing operands are the absent node.
TEST(ProgramCode, ResolvesNamesAndKeepsAbsentOperandsAbsent)
{
    ProgramCode code;
    // The slots are created before the expression is compiled, so x and y can be found by name.
    // Nothing declares z, which is why the right operand ends up with kNoSlot.
    const std::uint32_t x = code.mainSlot("x");
    const std::uint32_t y = code.mainSlot("y");
    ASSERT_NE(x, y);
    const J known = parseObject(R"({"kind": "binary", "id": "b", "op": "+",
        "left": {"kind": "var", "id": "l", "name": "y"}, "right": {"kind": "var", "id": "r", "name": "z"}})");
    const CodeNode& node = code.compileDetached(known);
    EXPECT_EQ(node.child[0]->slot, y);
    EXPECT_EQ(node.child[1]->slot, vek::kNoSlot);
    // The lookup takes the operand object inside the compiled document and must give the very node
    // that the parent holds as its child.
    EXPECT_EQ(code.nodeOf(known.member("left")), node.child[0]);
    // The expression has only two operands, yet the third child can be dereferenced. Code that
    // walks the children tells a missing one by isPresent, not by a null pointer.
    EXPECT_FALSE(vek::isPresent(*node.child[2]));
    EXPECT_EQ(*vek::absentNode().id, "");
}

// Every object of the document, however many, leads to its own compiled
// node; an object outside the document to none.
TEST(ProgramCode, FindsTheCompiledFormOfEveryNodeOfALargeDocument)
{
    std::string body;
    for (int i = 0; i < 1500; ++i) {
        const std::string n = std::to_string(i);
        // Pass 0 yields a declaration d0 of v0, whose initial value b0 adds the literals l0 and
        // r0. Each pass thus adds four objects with ids of their own, and a comma precedes all but
        // the first.
        body += std::string(i ? "," : "") + R"({"kind": "declare", "id": "d)" + n + R"(", "name": "v)" + n +
                R"(", "type": "int64", "init": {"kind": "binary", "id": "b)" + n +
                R"(", "op": "+", "left": {"kind": "literal", "id": "l)" + n +
                R"(", "type": "int64", "value": "1"}, "right": {"kind": "literal", "id": "r)" + n +
                R"(", "type": "int64", "value": "2"}}})";
    }
    const std::string text = R"({"schema": "vek.ast", "version": 1, "functions": [], "body": [)" + body + "]}";
    const J program = parseObject(text.c_str());
    const ProgramCode code(program);
    std::size_t found = 0;
    for (const J& statement : program.member("body").items) {
        const J& init = statement.member("init");
        // Takes addresses of the objects inside the program, not of copies, because source is
        // compared as a pointer below.
        for (const J* node : {&statement, &init, &init.member("left"), &init.member("right")}) {
            const CodeNode* compiled = code.nodeOf(*node);
            ASSERT_NE(compiled, nullptr) << node->member("id").text;
            EXPECT_EQ(compiled->source, node);
            found += compiled->source == node;
        }
    }
    // The expected 4 * 1500 = 6000 also proves that the loop visited the whole body; with an empty
    // one, the checks inside it would never run.
    EXPECT_EQ(found, 4u * 1500u);
    // It names v1, a variable that the document does declare, but the object itself is not part of
    // that document, so the lookup gives null.
    const J stranger = parseObject(R"({"kind": "var", "id": "s", "name": "v1"})");
    EXPECT_EQ(code.nodeOf(stranger), nullptr);
}

}  // namespace
