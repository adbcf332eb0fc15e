/*
 * Numeric buffers and the matrix64 values built on them are checked for shape rules, element
 * order, fill and conversion from and to nested arrays. Refusals are compared by exception type as
 * well as by message, which failureOf turns into a pair, and the tables include inputs with
 * several faults to fix which one is reported. Tests that change the shared limits run in a
 * fixture that puts them back, since other tests in the process read the same object. Large shapes
 * sit right at the element budget of 4096 * 4096 = 16777216.
 */
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using vek::Value;

enum class Failure { None, InvalidArgument, LengthError, OutOfRange };

// The failure kind and message of a call, or None and "" when it succeeds.
std::pair<Failure, std::string> failureOf(const std::function<void()>& call)
{
    // The three types are siblings under std::logic_error, so the order of the handlers does not
    // matter. An exception of another kind escapes and fails the test.
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return {Failure::InvalidArgument, error.what()};
    } catch (const std::length_error& error) {
        return {Failure::LengthError, error.what()};
    } catch (const std::out_of_range& error) {
        return {Failure::OutOfRange, error.what()};
    }
    return {Failure::None, ""};
}

// Restores the process-wide limits a test changes.
class Matrix64Limits : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops early does not leave its limits to
    // the next one.
    void TearDown() override { vek::runtimeLimits() = saved_; }

private:
    // Copied when the fixture is constructed, which happens anew for each test and before its body
    // can change a limit.
    vek::RuntimeLimits saved_ = vek::runtimeLimits();
};

Value floatItem(double number)
{
    Value item;
    item.type = "float64";
    item.setFloatValue(number);
    return item;
}

// The type is set independently of the items, so a test can label a row float64[] and still put an
// int64 in it.
Value row(const std::vector<Value>& items, const std::string& type = "float64[]")
{
    Value value;
    value.type = type;
    value.setElements(items);
    return value;
}

Value rows(const std::vector<Value>& rowValues, const std::string& type = "float64[][]")
{
    return row(rowValues, type);
}

TEST(NumericBuffer, RefusesBadShapes)
{
    // 2^32 fits in 64 bits, but its square is 2^64 and wraps to zero, so an unchecked product
    // would look like a tiny buffer.
    const std::uint64_t big = std::uint64_t{1} << 32;
    // The cases fix the order of the checks. {big, big, 0} reports the zero dimension although the
    // first two already overflow. {2, 2, big, big} reaches 2^34 after three dimensions, far over
    // the budget, yet reports the overflow of the full product. 4096 * 4097 is 4096 elements over
    // the budget, and 16777217 just one.
    const struct {
        std::vector<std::uint64_t> shape;
        Failure kind;
        std::string message;
    } cases[] = {
        {{}, Failure::InvalidArgument, "rank must be 1..4"},
        {{1, 1, 1, 1, 1}, Failure::InvalidArgument, "rank must be 1..4"},
        {{3, 0}, Failure::InvalidArgument, "zero dimension"},
        {{0, 3}, Failure::InvalidArgument, "zero dimension"},
        {{4096, 4097}, Failure::LengthError, "buffer budget exceeded"},
        {{16777217}, Failure::LengthError, "buffer budget exceeded"},
        {{big, big}, Failure::LengthError, "shape overflow"},
        {{big, big, 0}, Failure::InvalidArgument, "zero dimension"},
        {{2, 2, big, big}, Failure::LengthError, "shape overflow"},
    };
    for (const auto& c : cases) {
        const auto failure = failureOf([&] { vek::numeric::makeBuffer(c.shape); });
        EXPECT_EQ(failure.first, c.kind) << c.message;
        EXPECT_EQ(failure.second, c.message);
    }
}

TEST(NumericBuffer, IsZeroFilledAndRowMajor)
{
    // The largest buffer that is allowed: 16777216 elements, exactly the budget.
    const auto full = vek::numeric::makeBuffer({4096, 4096});
    EXPECT_EQ(full->size(), 16777216u);
    EXPECT_TRUE(std::all_of(full->data.begin(), full->data.end(), [](double x) { return x == 0.0; }));

    const auto cube = vek::numeric::makeBuffer({2, 3, 4});
    EXPECT_EQ(cube->rank, 3u);
    EXPECT_EQ(cube->dims, (std::array<std::uint64_t, 4>{2, 3, 4, 0}));
    // A stride is the product of the dimensions after it: 3 * 4 = 12, then 4, then 1. Element (1,
    // 2, 3) therefore sits at 12 + 8 + 3 = 23, the last of 24. Slots beyond the rank stay 0.
    EXPECT_EQ(cube->strides, (std::array<std::uint64_t, 4>{12, 4, 1, 0}));
    EXPECT_EQ(cube->size(), 24u);
    EXPECT_EQ(cube->axisExtent(2), 4u);
    // The dims array has a fourth slot, but the rank is 3, so asking for axis 3 throws instead of
    // returning the unused 0.
    EXPECT_EQ(failureOf([&] { cube->axisExtent(3); }), std::make_pair(Failure::OutOfRange, std::string("axis")));
}

TEST_F(Matrix64Limits, MatrixShapesAreBoundedByContainerNodesAndTheBudget)
{
    // Two bounds apply, the container limit first. 5001 * 5000 exceeds 25000000 and fails there;
    // 5000 * 5000 equals it, passes, and then fails the smaller buffer budget. With a limit of 10,
    // 2 * 5 passes and 3 * 4 does not. A zero dimension is a LengthError here, while makeBuffer
    // reports it as an InvalidArgument.
    const struct {
        std::uint64_t containerNodes, rows, columns;
        Failure kind;
        std::string message;
    } cases[] = {
        {25000000, 0, 5, Failure::LengthError, "matrix64 shape limit"},
        {25000000, 5, 0, Failure::LengthError, "matrix64 shape limit"},
        {25000000, 5001, 5000, Failure::LengthError, "matrix64 shape limit"},
        {25000000, 5000, 5000, Failure::LengthError, "buffer budget exceeded"},
        {25000000, 1, 25000001, Failure::LengthError, "matrix64 shape limit"},
        {10, 11, 1, Failure::LengthError, "matrix64 shape limit"},
        {10, 3, 4, Failure::LengthError, "matrix64 shape limit"},
        {10, 2, 5, Failure::None, ""},
        {10, 10, 1, Failure::None, ""},
    };
    for (const auto& c : cases) {
        vek::runtimeLimits().containerNodes = c.containerNodes;
        const auto failure = failureOf([&] { vek::makeMatrix64(c.rows, c.columns, 1.0); });
        EXPECT_EQ(failure, std::make_pair(c.kind, c.message)) << c.rows << " x " << c.columns;
    }
}

TEST(Matrix64, FillsEveryElement)
{
    const Value matrix = vek::makeMatrix64(4096, 4096, 1.5);
    EXPECT_EQ(matrix.type, "matrix64");
    ASSERT_EQ(matrix.buffer()->size(), 16777216u);
    EXPECT_EQ(matrix.buffer()->rank, 2u);
    EXPECT_TRUE(std::all_of(matrix.buffer()->data.begin(), matrix.buffer()->data.end(), [](double x) { return x == 1.5; }));

    // -0.0 compares equal to 0.0, so only the sign bit shows whether the fill value was really
    // written or the buffer was left with its initial zeros.
    const Value negativeZero = vek::makeMatrix64(1, 2, -0.0);
    EXPECT_TRUE(std::signbit(negativeZero.buffer()->data[1]));
}

TEST(Matrix64, CastsNestedArraysBothWays)
{
    const Value source = rows({row({floatItem(1.0), floatItem(2.0)}), row({floatItem(3.0), floatItem(4.0)})});
    const Value matrix = vek::castToMatrix64(source, "matrix64");
    ASSERT_EQ(matrix.type, "matrix64");
    EXPECT_EQ(matrix.buffer()->axisExtent(0), 2u);
    EXPECT_EQ(matrix.buffer()->axisExtent(1), 2u);
    EXPECT_EQ(matrix.buffer()->data, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    // Row 1, column 0 is at offset 1 * 2 + 0 = 2, so rows are stored one after another; column
    // order would put 2.0 there.
    EXPECT_EQ(matrix.buffer()->data[1 * 2 + 0], 3.0);

    const Value back = vek::castToMatrix64(matrix, "float64[][]");
    ASSERT_EQ(back.type, "float64[][]");
    ASSERT_EQ(back.elementCount(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        const Value& rowValue = back.elements()[r];
        EXPECT_EQ(rowValue.type, "float64[]");
        ASSERT_EQ(rowValue.elementCount(), 2u);
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_EQ(rowValue.elements()[c].type, "float64");
            EXPECT_EQ(rowValue.elements()[c].floatValue(), source.elements()[r].elements()[c].floatValue());
        }
    }

    // A 1 by 3 shape tells rows from columns, which the 2 by 2 matrix above cannot do.
    const Value wide = vek::castToMatrix64(rows({row({floatItem(1.0), floatItem(2.0), floatItem(3.0)})}), "matrix64");
    EXPECT_EQ(wide.buffer()->dims, (std::array<std::uint64_t, 4>{1, 3, 0, 0}));
}

TEST_F(Matrix64Limits, CastRefusesWhatIsNotAMatrix)
{
    Value intItem;
    intItem.type = "int64";
    intItem.setIntValue(1);
    Value noBuffer;
    noBuffer.type = "matrix64";
    // Carries the matrix64 type but a buffer with one axis, so the conversion fails with the
    // "axis" error when it asks for the missing one.
    Value rankOne;
    rankOne.type = "matrix64";
    rankOne.setBuffer(vek::numeric::makeBuffer({3}));
    const Value square = vek::makeMatrix64(2, 2, 0.0);
    const Value good = rows({row({floatItem(1.0)})});

    // Different faults in a row get different messages: a row typed int64[] counts as not
    // rectangular even at the right length, while an int64 inside a float64[] row is a wrong
    // element. Toward matrix64 the limit counts elements alone, so four exceed a limit of 3.
    // Toward nested arrays the containers count too. An array cast to its own array type is
    // refused, because one side has to be matrix64.
    const struct {
        Value value;
        std::string target;
        std::uint64_t containerNodes;
        Failure kind;
        std::string message;
    } cases[] = {
        {rows({}), "matrix64", 25000000, Failure::InvalidArgument, "matrix64 requires nonempty rectangular matrix"},
        {rows({row({})}), "matrix64", 25000000, Failure::InvalidArgument,
         "matrix64 requires nonempty rectangular matrix"},
        {rows({row({floatItem(1.0), floatItem(2.0)}), row({floatItem(3.0)})}), "matrix64", 25000000,
         Failure::InvalidArgument, "matrix64 requires rectangular matrix"},
        {rows({row({floatItem(1.0)}), row({intItem}, "int64[]")}), "matrix64", 25000000, Failure::InvalidArgument,
         "matrix64 requires rectangular matrix"},
        // Rows are checked in order: a first row with an int64 item fails before a later short row.
        {rows({row({intItem, floatItem(2.0)}), row({floatItem(3.0)})}), "matrix64", 25000000,
         Failure::InvalidArgument, "matrix64 requires float64 elements"},
        {rows({row({floatItem(1.0), floatItem(2.0)}), row({floatItem(1.0), floatItem(2.0)})}), "matrix64", 3,
         Failure::LengthError, "matrix64 shape limit"},
        {rows({row({intItem}, "int64[]")}, "int64[][]"), "matrix64", 25000000, Failure::InvalidArgument,
         "Invalid matrix64 conversion"},
        {good, "float64[][]", 25000000, Failure::InvalidArgument, "Invalid matrix64 conversion"},
        {square, "int64[][]", 25000000, Failure::InvalidArgument, "Invalid matrix64 conversion"},
        {noBuffer, "float64[][]", 25000000, Failure::InvalidArgument, "Invalid matrix64 conversion"},
        {rankOne, "float64[][]", 25000000, Failure::OutOfRange, "axis"},
        // A 2 x 2 matrix as nested values needs 1 + 2 + 4 = 7 nodes.
        {square, "float64[][]", 6, Failure::LengthError, "Array allocation limit exceeded"},
        {square, "float64[][]", 2, Failure::LengthError, "Array allocation limit exceeded"},
        {square, "float64[][]", 7, Failure::None, ""},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so that a tight limit from one row does not carry over to the
        // next.
        vek::runtimeLimits().containerNodes = c.containerNodes;
        const auto failure = failureOf([&] { vek::castToMatrix64(c.value, c.target); });
        EXPECT_EQ(failure, std::make_pair(c.kind, c.message)) << c.value.type << " -> " << c.target;
    }
}

}  // namespace
