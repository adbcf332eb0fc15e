/*
 * Checks how the bindings of a paused program become the rows of a watch list. The helpers build
 * values and push frames onto a Runtime by hand, so no program has to run; buildWatchSnapshot then
 * turns the innermost frame into rows sorted by name. The last test covers the text shortening on
 * its own, including cuts that would fall inside a UTF-8 character.
 */
#include "debugsession/watch_rows.h"

#include "runtime/runtime.h"
#include "values/numeric_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek {
namespace {

// Makes a frame of the function current whose slots hold the bindings in
// order, each named as given: a later slot of a name shadows an earlier one.
void pushFrameOf(Runtime& runtime, FunctionCode& function,
                 const std::vector<std::pair<std::string, ValueReference>>& bindings)
{
    // Names go to the function and bindings to the frame, matched by index. The names are
    // appended, so each call needs a FunctionCode that has none yet; otherwise old names would
    // stand in front and pair with the wrong slots.
    for (const auto& binding : bindings) function.slotNames.push_back(binding.first);
    Frame& frame = runtime.pushFrame(function, static_cast<std::uint32_t>(bindings.size()));
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        frame.slots[i].binding = bindings[i].second;
        frame.slots[i].bound = true;
    }
}

// The elements are int64 zeros whatever the type says, which is enough here because the rows show
// just a count.
Value withElements(const std::string& type, std::size_t count)
{
    Value value;
    value.type = type;
    value.setElements(std::vector<Value>(count, makeInt64Value(0)));
    return value;
}

// The data replaces the zeros of the new matrix as it stands, so the caller must pass exactly rows
// * columns numbers.
Value matrixOf(std::uint64_t rows, std::uint64_t columns, std::vector<double> data)
{
    Value matrix = makeMatrix64(rows, columns, 0.0);
    matrix.mutableBuffer().data = std::move(data);
    return matrix;
}

Value textValue(const std::string& text)
{
    Value value;
    value.type = "string";
    value.setText(text);
    return value;
}

// Each call puts the value in shared storage of its own with an empty path, so the reference means
// the whole value and two bindings never share one.
ValueReference bindingOf(Value value, bool writable = true)
{
    return ValueReference{std::make_shared<Value>(std::move(value)), {}, writable, false};
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(WatchRows, RenderEachKindOfValueBriefly)
{
    struct Case {
        const char* name;
        Value value;
        std::string text;
    };
    // The type is set but no content, which is what makes the row read "<absent>"; the matrix
    // below is left without a buffer in the same way.
    Value absent;
    absent.type = "optional<int64>";
    Value emptyMatrix;
    emptyMatrix.type = "matrix64";
    // In the last case the limit of 240 bytes falls inside a letter: "a" and 119 letters take 1 +
    // 2 * 119 = 239 bytes, and one more letter would reach 241, so it is dropped whole.
    const std::string twoByteLetter = "\xC3\xA9";
    // A database shows one row fewer than its elements, 10 for 11. A matrix shows its size in
    // bytes, 2 * 3 * 8 = 48, and at most four numbers: six end in "...", exactly four do not.
    // Numbers are rounded to eight significant digits.
    const std::vector<Case> cases = {
        {"int", makeInt64Value(-5), "-5"},
        {"array", withElements("int64[]", 3), "[3 elements]"},
        {"grid", withElements("float64[][]", 2), "[2 elements]"},
        {"database", withElements("database", 11), "[10 rows]"},
        {"tree", withElements("tree<int64>", 4), "[4 elements]"},
        {"list", withElements("list<string>", 0), "[0 elements]"},
        {"m2x3", matrixOf(2, 3, {1, 2, 3, 4, 5, 6}), "matrix64[2 x 3] / 48 B / [1, 2, 3, 4, ...]"},
        {"m2x2", matrixOf(2, 2, {1, 2, 3, 4}), "matrix64[2 x 2] / 32 B / [1, 2, 3, 4]"},
        {"m1x1", matrixOf(1, 1, {0.123456789}), "matrix64[1 x 1] / 8 B / [0.12345679]"},
        {"mEmpty", emptyMatrix, "matrix64[empty]"},
        {"optional", absent, "<absent>"},
        {"s240", textValue(std::string(240, 'a')), std::string(240, 'a')},
        {"s300", textValue(std::string(300, 'a')), std::string(240, 'a') + "..."},
        {"utf8", textValue("a" + repeated(twoByteLetter, 150)), "a" + repeated(twoByteLetter, 119) + "..."},
    };
    std::vector<std::pair<std::string, ValueReference>> bindings;
    for (const Case& c : cases) bindings.emplace_back(c.name, bindingOf(c.value));
    Runtime runtime(0);
    FunctionCode function;
    pushFrameOf(runtime, function, bindings);

    const PausedFrame frame = buildWatchSnapshot(runtime, "here");
    EXPECT_EQ(frame.nodeId, "here");
    EXPECT_EQ(frame.callDepth, 1u);
    ASSERT_EQ(frame.rows.size(), cases.size());
    for (const WatchRow& row : frame.rows) {
        // Rows come back sorted by name and not in the order of the cases, so each is looked up by
        // name.
        const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return row.name == c.name; });
        ASSERT_NE(found, cases.end());
        EXPECT_EQ(row.type, found->value.type) << row.name;
        EXPECT_EQ(row.value, found->text) << row.name;
        EXPECT_TRUE(row.writable);
    }
    EXPECT_TRUE(std::is_sorted(frame.rows.begin(), frame.rows.end(),
                               [](const WatchRow& a, const WatchRow& b) { return a.name < b.name; }));
}

TEST(WatchRows, ListOnlyTheInnermostFrameWithInnerBindingsWinning)
{
    Runtime runtime(0);
    FunctionCode caller;
    pushFrameOf(runtime, caller, {{"caller", bindingOf(makeInt64Value(1))}});
    ValueReference stale = bindingOf(withElements("int64[]", 3));
    // Index 5 lies outside the three elements, so the reference has storage but leads nowhere;
    // "gone" below has no storage at all.
    stale.path.push(5);
    FunctionCode callee;
    pushFrameOf(runtime, callee,
                {{"x", bindingOf(makeInt64Value(1))},
                 {"stale", stale},
                 {"gone", ValueReference{}},
                 {"x", bindingOf(textValue("inner"), false)}});

    const PausedFrame frame = buildWatchSnapshot(runtime, "n");
    EXPECT_EQ(frame.callDepth, 2u);
    // Four bindings give three rows because the two named x merge into the later one, and the
    // caller's binding is not listed although the depth counts both frames.
    ASSERT_EQ(frame.rows.size(), 3u);
    EXPECT_EQ(frame.rows[0].name, "gone");
    EXPECT_EQ(frame.rows[1].name, "stale");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(frame.rows[i].type, "?");
        EXPECT_EQ(frame.rows[i].value, "<invalid reference>");
        // "stale" was bound as writable, yet a reference that cannot be resolved is shown as
        // read-only.
        EXPECT_FALSE(frame.rows[i].writable);
    }
    EXPECT_EQ(frame.rows[2].name, "x");
    EXPECT_EQ(frame.rows[2].value, "inner");
    EXPECT_FALSE(frame.rows[2].writable);

    // With no frame pushed there is nothing to list, and the snapshot is still valid to ask for.
    EXPECT_TRUE(buildWatchSnapshot(Runtime(0), "n").rows.empty());
}

TEST(WatchRows, ShortenedTextNeverSplitsACharacter)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string shortened;
    };
    // The limit counts the kept bytes without the added "...". In the third case byte 3 would cut
    // into the three-byte sign, so the cut moves back to 2. The last case has no character start
    // at all: from a limit of 4 the cut ends at 1, so stepping back must not run on to the front
    // of the text.
    const std::vector<Case> cases = {
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd..."},
        {"ab\xE2\x82\xAC", 3, "ab..."},
        {"abc\xF0\x9F\x98\x80", 4, "abc..."},
        {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80..."},
        {std::string(6, '\x80'), 4, std::string(1, '\x80') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(shortenedText(c.text, c.maxBytes), c.shortened) << c.text;
}

}  // namespace
}  // namespace vek
