/*
 * Table-driven checks of the functions that classify and take apart type names, library function
 * names and identifiers held in strings. Each test has its own local table of inputs with the
 * expected answers and loops over it, so a new case is one more row. The loops stream the input
 * after the expectation, so a failure names its row. An empty string in an expected column means
 * that the function finds no such type.
 */
#include "core/type_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypeStrings, ValidTypes)
{
    // Brackets may follow a scalar repeatedly, but matrix64, file, database and the angle-bracket
    // types take none, and list, tree and optional accept one scalar name inside. Spelling is
    // exact: a space, a capital or text after the brackets makes the type invalid.
    const struct {
        std::string type;
        bool valid;
        // Expected answer when void is allowed. The flag admits the bare word void and nothing
        // built on it: void[] fails with either value.
        bool validWithVoid;
    } cases[] = {
        {"int64", true, true},
        {"string", true, true},
        {"int64[]", true, true},
        {"bool[][]", true, true},
        {"float64[][][][][]", true, true},
        {"void", false, true},
        {"void[]", false, false},
        {"void[][]", false, false},
        {"matrix64", true, true},
        {"matrix64[]", false, false},
        {"list<int64>", true, true},
        {"list<int64>[]", false, false},
        {"list<int64[]>", false, false},
        {"list<list<int64>>", false, false},
        {"tree<string>", true, true},
        {"tree<list<bool>>", false, false},
        {"optional<bool>", true, true},
        {"optional<matrix64>", false, false},
        {"optional<int64>[]", false, false},
        {"database", true, true},
        {"file", true, true},
        {"file[]", false, false},
        {"database[]", false, false},
        {"Int64", false, false},
        {"[]", false, false},
        {"[][]", false, false},
        {"[][][]", false, false},
        {"", false, false},
        {"list< int64>", false, false},
        {"int64 ", false, false},
        {"int64[ ]", false, false},
        {"int64[]x", false, false},
        {"list<>", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::isValidType(c.type, false), c.valid) << c.type;
        EXPECT_EQ(vek::isValidType(c.type, true), c.validWithVoid) << c.type;
    }
    // Ranks are peeled one at a time, so a very deep array is fine.
    std::string deep = "int64";
    // Makes a string of 5 + 20000 characters; a check that recursed once per rank would go 10000
    // calls deep here.
    for (int i = 0; i < 10000; ++i) deep += "[]";
    EXPECT_TRUE(vek::isValidType(deep, false));
    EXPECT_EQ(vek::arrayRank(deep), 10000);
}

TEST(TypeStrings, TakingTypesApart)
{
    const struct {
        std::string type;
        int rank;
        // The element column is filled for a list and for an array of rank 1; it stays empty for a
        // tree, an optional and bool[][].
        std::string list, tree, optional, element;
    } cases[] = {
        {"float64[][]", 2, "", "", "", ""},
        {"int64", 0, "", "", "", ""},
        {"matrix64", 0, "", "", "", ""},
        {"[]", 1, "", "", "", ""},
        {"list<float64>", 0, "float64", "", "", "float64"},
        {"list<string>", 0, "string", "", "", "string"},
        {"list<list<int64>>", 0, "", "", "", ""},
        {"list<>", 0, "", "", "", ""},
        {"list<file>", 0, "", "", "", ""},
        {"tree<int64>", 0, "", "int64", "", ""},
        {"optional<bool>", 0, "", "", "bool", ""},
        {"optional<>", 0, "", "", "", ""},
        {"bool[]", 1, "", "", "", "bool"},
        {"bool[][]", 2, "", "", "", ""},
        {"void[]", 1, "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::arrayRank(c.type), c.rank) << c.type;
        EXPECT_EQ(vek::listElementType(c.type), c.list) << c.type;
        EXPECT_EQ(vek::treeElementType(c.type), c.tree) << c.type;
        EXPECT_EQ(vek::optionalInnerType(c.type), c.optional) << c.type;
        EXPECT_EQ(vek::elementTypeOf(c.type), c.element) << c.type;
    }
}

TEST(TypeStrings, TypeClasses)
{
    // In these rows scientific means matrix64 or a numeric array of rank 1 or 2: bool[] fails on
    // its element, float64[][][] on its rank. Numeric is about scalars, so int64[] is scientific
    // but not numeric.
    const struct {
        std::string type;
        bool scalar, numeric, scientific;
    } cases[] = {
        {"int64", true, true, false},     {"float64", true, true, false},  {"bool", true, false, false},
        {"string", true, false, false},   {"matrix64", false, false, true}, {"int64[]", false, false, true},
        {"float64[][]", false, false, true}, {"int64[][]", false, false, true}, {"bool[]", false, false, false},
        {"float64[][][]", false, false, false}, {"list<int64>", false, false, false}, {"void", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::isScalarType(c.type), c.scalar) << c.type;
        EXPECT_EQ(vek::isNumericType(c.type), c.numeric) << c.type;
        EXPECT_EQ(vek::isScientificType(c.type), c.scientific) << c.type;
    }
}

TEST(TypeStrings, LibraryNamePredicates)
{
    // The prefix alone does not decide: db_field is no database function, while byte_ascii counts
    // as a bit function and csv_parse as a text function. DB_INT fails because case matters.
    const struct {
        std::string name;
        bool database, tree, bit, math, text, file;
        // Result type of a typed database accessor; db_find is a database function too but has
        // none.
        std::string accessor;
    } cases[] = {
        {"database", true, false, false, false, false, false, ""},
        {"db_find", true, false, false, false, false, false, ""},
        {"db_int", true, false, false, false, false, false, "int64"},
        {"db_real", true, false, false, false, false, false, "float64"},
        {"db_bool", true, false, false, false, false, false, "bool"},
        {"db_string", true, false, false, false, false, false, "string"},
        {"db_field", false, false, false, false, false, false, ""},
        {"tree_parent", false, true, false, false, false, false, ""},
        {"tree_value", false, true, false, false, false, false, ""},
        {"byte_ascii", false, false, true, false, false, false, ""},
        {"bit_shr", false, false, true, false, false, false, ""},
        {"math_log", false, false, false, true, false, false, ""},
        {"text_split", false, false, false, false, true, false, ""},
        {"csv_parse", false, false, false, false, true, false, ""},
        {"text", false, false, false, false, false, false, ""},
        {"io.binary_read", false, false, false, false, false, true, ""},
        {"io.image_write", false, false, false, false, false, true, ""},
        {"io.output", false, false, false, false, false, false, ""},
        {"DB_INT", false, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::isDatabaseFunction(c.name), c.database) << c.name;
        EXPECT_EQ(vek::isTreeAccessorName(c.name), c.tree) << c.name;
        EXPECT_EQ(vek::isBitFunction(c.name), c.bit) << c.name;
        EXPECT_EQ(vek::isMathFunctionName(c.name), c.math) << c.name;
        EXPECT_EQ(vek::isTextFunctionName(c.name), c.text) << c.name;
        EXPECT_EQ(vek::isFileOperationName(c.name), c.file) << c.name;
        EXPECT_EQ(vek::databaseAccessorType(c.name), c.accessor) << c.name;
    }
}

TEST(TypeStrings, Identifiers)
{
    // The row with the embedded NUL passes the length 3 explicitly; built from the bare literal,
    // the string would end at the NUL and become a, a valid name. The rows with bytes above 0x7f
    // hold UTF-8 letters, which are rejected.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"x", true},     {"_", true},      {"Total", true},  {"_a1b2", true},    {"z9", true},
        {"1abc", false}, {"", false},      {"a-b", false},   {"a b", false},     {"caf\xc3\xa9", false},
        {"\xc3\xa8", false}, {"a.b", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::isValidIdentifier(c.name), c.valid) << c.name;
}

}  // namespace
