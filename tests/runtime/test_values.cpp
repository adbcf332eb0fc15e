/*
 * Checks how Value objects print, parse, compare, copy, move and store their payloads, using small
 * builders that set a type name and then a payload. Much of the checking is by address: two values
 * share storage when their text, elements or buffer have the same address, and a write through a
 * mutable accessor must separate them first. Arrays are followed through three ways of being held:
 * as plain numbers, as a vector of values, and as a record whose fields sit in the payload block.
 * Text printed by valueText serves as the common way to read a result. Tests that depend on a
 * decimal comma skip themselves when no such locale is installed.
 */
#include "values/numeric_buffer.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>
#include <thread>
#include <vector>

namespace {

using vek::Value;

// Sets type name and payload separately, since setFloatValue is handed only the number, while
// printing goes by the type.
Value floatValue(double number)
{
    Value value;
    value.type = "float64";
    value.setFloatValue(number);
    return value;
}

Value textValue(const std::string& type, const std::string& text)
{
    Value value;
    value.type = type;
    value.setText(text);
    return value;
}

// The type goes in before the elements because it decides how they are held: the same int64
// elements become plain numbers under "int64[]" but stay values under "list<int64>".
Value arrayOf(const std::string& type, std::vector<Value> items)
{
    Value value;
    value.type = type;
    value.setElements(std::move(items));
    return value;
}

// Switches the C and C++ global locales to one with a decimal comma for the
// lifetime of the guard.
class DecimalCommaLocale {
public:
    // Tries each name in turn. The setlocale call probes the C library first; the std::locale
    // constructor can still throw for the same name, and then the C locale is put back to "C"
    // before the next try. If no name works, active_ stays false and the global C++ locale has not
    // been changed.
    DecimalCommaLocale()
    {
        for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            try {
                previous_ = std::locale::global(std::locale(name));
                active_ = true;
                return;
            } catch (const std::runtime_error&) {
                std::setlocale(LC_ALL, "C");
            }
        }
    }
    // Does nothing when the constructor changed nothing. Installing a named C++ locale also sets
    // the C locale, so the setlocale call has to come last for "C" to be what remains.
    ~DecimalCommaLocale()
    {
        if (!active_) return;
        std::locale::global(previous_);
        std::setlocale(LC_ALL, "C");
    }
    // Has to be asked before relying on the guard: when false, the locale is unchanged and a test
    // of the decimal comma would prove nothing.
    bool active() const { return active_; }

private:
    // Holds the replaced global locale only once active_ is true; until then it is merely a
    // default-constructed one.
    std::locale previous_;
    bool active_ = false;
};

TEST(ValueText, PrintsEachTypeInItsForm)
{
    // An optional is absent when it has no elements and present when it has one, which then prints
    // as the element itself: "7", with no brackets or type.
    Value absent;
    absent.type = "optional<int64>";
    Value present = arrayOf("optional<int64>", {vek::makeInt64Value(7)});
    // No buffer is ever set here, which must print as "matrix64[empty]" and not fail while looking
    // for the axes.
    Value emptyMatrix;
    emptyMatrix.type = "matrix64";
    // The float rows pin down 16 significant digits with trailing zeros dropped. Exponent form
    // starts at 1e16 and below 0.0001: 1234567890123456 has exponent 15 and prints in full, while
    // 1e16 becomes "1e+16", and 0.0001 stays as it is while 0.00001 becomes "1e-05".
    const struct {
        Value value;
        std::string text;
    } cases[] = {
        {vek::makeInt64Value(-5), "-5"},
        {vek::makeInt64Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {vek::makeBoolValue(true), "true"},
        {vek::makeBoolValue(false), "false"},
        {floatValue(0.1), "0.1"},
        {floatValue(1.0), "1"},
        {floatValue(2.5), "2.5"},
        {floatValue(-2.5), "-2.5"},
        {floatValue(1.0 / 3.0), "0.3333333333333333"},
        {floatValue(1e16), "1e+16"},
        {floatValue(123456789012345678.0), "1.234567890123457e+17"},
        {floatValue(1234567890123456.0), "1234567890123456"},
        {floatValue(0.00001), "1e-05"},
        {floatValue(0.0001), "0.0001"},
        {floatValue(-1.5e-300), "-1.5e-300"},
        {textValue("string", "  lead"), "  lead"},
        {textValue("file", "data.txt"), "data.txt"},
        {vek::makeMatrix64(3, 2, 0.0), "matrix64[3 x 2]"},
        {emptyMatrix, "matrix64[empty]"},
        {absent, "<absent>"},
        {present, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::valueText(c.value), c.text) << c.text;
}

TEST(ValueText, FloatsIgnoreTheGlobalLocale)
{
    // Has to stay alive across the valueText calls, since its destructor restores the locale.
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(vek::valueText(floatValue(2.5)), "2.5");
    // Large enough to show digit grouping as well: German conventions would write 1.234.567,25.
    EXPECT_EQ(vek::valueText(floatValue(1234567.25)), "1234567.25");
    EXPECT_EQ(vek::valueText(floatValue(2.5e-7)), "2.5e-07");
}

TEST(ValueText, MatrixWithoutTwoAxesIsOutOfRange)
{
    Value matrix;
    matrix.type = "matrix64";
    // The buffer has the single axis 4, so there is no column count to print. This differs from a
    // matrix without a buffer, which prints as empty.
    matrix.setBuffer(vek::numeric::makeBuffer({4}));
    EXPECT_THROW(vek::valueText(matrix), std::out_of_range);
}

TEST(ParseInputValue, ConvertsOrRefusesAnswers)
{
    // Blanks around numbers and bools are dropped, but a string keeps them: " x " stays " x ". The
    // int64 rows sit on both limits and one step beyond, so 9223372036854775807 is taken and
    // 9223372036854775808 refused. A float too large for a double, such as 1e400, is refused and
    // does not turn into infinity.
    const struct {
        std::string text;
        std::string type;
        bool ok;
        std::string printed;  // valueText of the result when ok
    } cases[] = {
        {"  42  ", "int64", true, "42"},
        {"+42", "int64", true, "42"},
        {"\t-9223372036854775808\n", "int64", true, "-9223372036854775808"},
        {"9223372036854775807", "int64", true, "9223372036854775807"},
        {"9223372036854775808", "int64", false, ""},
        {"-9223372036854775809", "int64", false, ""},
        {"99999999999999999999999", "int64", false, ""},
        {"42x", "int64", false, ""},
        {"4 2", "int64", false, ""},
        {"3.5", "int64", false, ""},
        {"0x10", "int64", false, ""},
        {"", "int64", false, ""},
        {"   ", "int64", false, ""},
        {"-", "int64", false, ""},
        {" 2.5e3 ", "float64", true, "2500"},
        {"-.5", "float64", true, "-0.5"},
        {"7", "float64", true, "7"},
        {"1e400", "float64", false, ""},
        {"-1e400", "float64", false, ""},
        {"inf", "float64", false, ""},
        {"nan", "float64", false, ""},
        {"2,5", "float64", false, ""},
        {"1e", "float64", false, ""},
        {"1", "bool", true, "true"},
        {" true ", "bool", true, "true"},
        {"0", "bool", true, "false"},
        {"false", "bool", true, "false"},
        {"TRUE", "bool", false, ""},
        {"yes", "bool", false, ""},
        {"true false", "bool", false, ""},
        {"", "bool", false, ""},
        {" x ", "string", true, " x "},
        {"", "string", true, ""},
        {"1", "int64[]", false, ""},
        {"1", "matrix64", false, ""},
    };
    for (const auto& c : cases) {
        // Starts from a recognisable value so that a refused answer can be shown to leave the
        // output untouched, both type and text.
        Value out = textValue("string", "untouched");
        // A hard assertion, because the checks below pick their branch by c.ok and would mislead
        // if the call had returned the opposite.
        ASSERT_EQ(vek::parseInputValue(c.text, c.type, out), c.ok) << c.type << " '" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(out.type, c.type) << c.text;
            EXPECT_EQ(vek::valueText(out), c.printed) << c.type << " '" << c.text << "'";
        } else {
            EXPECT_EQ(out.type, "string") << c.text;
            EXPECT_EQ(out.text(), "untouched") << c.text;
        }
    }
}

TEST(ParseInputValue, ReadsNumbersInTheClassicLocale)
{
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    Value out;
    ASSERT_TRUE(vek::parseInputValue("2.25", "float64", out));
    // Exact comparison is sound because 2.25 has an exact binary form.
    EXPECT_EQ(out.floatValue(), 2.25);
    EXPECT_FALSE(vek::parseInputValue("2,25", "float64", out));
    // With a German locale the point separates thousands, so a parser following the global locale
    // could read this as 1000.
    EXPECT_FALSE(vek::parseInputValue("1.000", "int64", out));
}

// Each row pairs two values of one type. NaN is less than nothing and nothing is less than NaN.
// Strings compare by unsigned bytes: "B" (0x42) comes before "a" (0x61), and the two-byte letter
// starting with 0xC3 comes after "z" (0x7A), which signed chars would reverse. Lists have no
// order, so neither of two different lists is less than the other.
TEST(ValueOrdering, ComparesByTheLeftType)
{
    Value listA = arrayOf("list<int64>", {vek::makeInt64Value(1)});
    Value listB = arrayOf("list<int64>", {vek::makeInt64Value(2)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Value a, b;
        bool less;
    } cases[] = {
        {vek::makeInt64Value(-1), vek::makeInt64Value(0), true},
        {vek::makeInt64Value(0), vek::makeInt64Value(-1), false},
        {floatValue(1.5), floatValue(2.0), true},
        {floatValue(2.0), floatValue(2.0), false},
        {floatValue(nan), floatValue(1.0), false},
        {floatValue(1.0), floatValue(nan), false},
        {vek::makeBoolValue(false), vek::makeBoolValue(true), true},
        {vek::makeBoolValue(true), vek::makeBoolValue(false), false},
        {vek::makeBoolValue(true), vek::makeBoolValue(true), false},
        {textValue("string", "B"), textValue("string", "a"), true},
        {textValue("string", "ab"), textValue("string", "abc"), true},
        {textValue("string", "\xC3\xA9"), textValue("string", "z"), false},
        {textValue("file", "a.txt"), textValue("file", "b.txt"), true},
        {listA, listB, false},
        {listB, listA, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << vek::valueText(c.a) << " < " << vek::valueText(c.b);
    }
}

TEST(ValueCopy, ChangingANestedElementOfACopyLeavesTheSourceUnchanged)
{
    Value row0 = arrayOf("int64[]", {vek::makeInt64Value(1), vek::makeInt64Value(2)});
    Value row1 = arrayOf("int64[]", {vek::makeInt64Value(3)});
    const Value source = arrayOf("int64[][]", {row0, row1});

    Value copy = source;
    // Two levels separate here. The outer mutableElements gives the copy its own list of rows,
    // which still share their storage with the source; the inner one then separates row 0 alone.
    // Row 1 is never written and so stays shared.
    copy.mutableElements()[0].mutableElements()[1].setIntValue(20);

    EXPECT_EQ(source.elements()[0].elements()[1].intValue(), 2);
    EXPECT_EQ(copy.elements()[0].elements()[1].intValue(), 20);
    // The untouched row is still shared, the written one is not.
    EXPECT_EQ(&copy.elements()[1].elements(), &source.elements()[1].elements());
    EXPECT_NE(&copy.elements()[0].elements(), &source.elements()[0].elements());

    // Writing the source after the copy detached it leaves the copy alone too.
    Value second = source;
    // Only the outer list of second is separated by the append, so source keeps its two rows while
    // second has three.
    second.mutableElements().push_back(vek::makeInt64Value(9));
    EXPECT_EQ(source.elementCount(), 2u);
    EXPECT_EQ(second.elementCount(), 3u);
}

TEST(ValueCopy, CopyingALargeArraySharesItsStorage)
{
    Value source;
    source.type = "int64[]";
    // Built as one vector of a million equal elements; the address checks below show that neither
    // copy construction nor copy assignment duplicates it.
    source.setElements(std::vector<Value>(1000000, vek::makeInt64Value(1)));

    Value copy = source;
    Value assigned;
    assigned = source;
    EXPECT_EQ(&copy.elements(), &source.elements());
    EXPECT_EQ(&assigned.elements(), &source.elements());

    // The first write is what pays for the copy: storage separates here, and the source still
    // reads 1 at the same index.
    copy.mutableElements()[999999].setIntValue(5);
    EXPECT_NE(&copy.elements(), &source.elements());
    EXPECT_EQ(source.elements()[999999].intValue(), 1);
    EXPECT_EQ(copy.elements()[999999].intValue(), 5);
}

TEST(ValueCopy, MatrixCopiesShareTheBuffer)
{
    const Value source = vek::makeMatrix64(2, 2, 1.0);
    const Value copy = source;
    EXPECT_EQ(copy.buffer(), source.buffer());
    // Counts source and copy, the two values that refer to the one buffer.
    EXPECT_EQ(source.buffer()->holders(), 2u);
}

TEST(ValueCopy, WritingAMatrixCopyDetachesItsBuffer)
{
    const Value source = vek::makeMatrix64(2, 2, 1.0);
    Value copy = source;
    // mutableBuffer separates the shared buffer before returning it, so index 3, the last cell of
    // the 2 x 2 matrix, changes only in the copy. The source is then the one holder left, hence
    // the count of 1 below.
    copy.mutableBuffer().data[3] = 7.0;
    EXPECT_NE(copy.buffer(), source.buffer());
    EXPECT_EQ(source.buffer()->data[3], 1.0);
    EXPECT_EQ(copy.buffer()->data[3], 7.0);
    EXPECT_EQ(source.buffer()->holders(), 1u);
}

// Each heap payload kind, with a scalar beside it.
TEST(ValueMove, LeavesTheSourceEmptyAndKeepsThePayloads)
{
    Value text = textValue("string", "payload");
    Value elements = arrayOf("string[]", {textValue("string", "x")});
    Value matrix = vek::makeMatrix64(1, 1, 2.5);
    for (Value* source : {&text, &elements, &matrix}) {
        // Puts a scalar beside the heap payload, so the test also shows that a move carries both.
        source->setIntValue(4);
        // What is expected has to be recorded before the move empties the source. The text is
        // copied, while elements and buffer are kept as addresses, so that a payload which was
        // duplicated and not handed over would be noticed.
        const std::string type = source->type;
        const std::string expectedText = source->text();
        const auto* storage = &source->elements();
        const auto* buffer = source->buffer();

        // The payload travels through move construction and then move assignment, so source and
        // constructed are both moved-from values afterwards.
        Value constructed(std::move(*source));
        Value assigned;
        assigned = std::move(constructed);

        // Reading moved-from values is intended: Value promises them to be empty, which is more
        // than the language asks of a moved-from object.
        for (const Value* moved : {source, &constructed}) {
            EXPECT_TRUE(moved->type.empty());
            EXPECT_TRUE(moved->text().empty());
            EXPECT_EQ(moved->elementCount(), 0u);
            EXPECT_EQ(moved->buffer(), nullptr);
        }
        EXPECT_EQ(assigned.type, type);
        EXPECT_EQ(assigned.text(), expectedText);
        EXPECT_EQ(assigned.intValue(), 4);
        // Holds for the text and matrix values too, although they have no elements. The address
        // can therefore not lie inside the Value object itself, as source and assigned are
        // different objects.
        EXPECT_EQ(&assigned.elements(), storage);
        EXPECT_EQ(assigned.buffer(), buffer);
    }
}

// A payload a value does not hold reads as that of a fresh value.
TEST(ValuePayloads, AValueReadsOnlyThePayloadItHolds)
{
    // One row gives the expected answer of every payload reader, so a value holding one kind is
    // also checked to return zero, false or empty for the others.
    struct Case {
        const char* name;
        Value value;
        std::int64_t intPayload;
        double floatPayload;
        bool boolPayload;
        std::string text;
        std::size_t elements;
        bool buffer;
    };
    const std::vector<Case> cases = {
        {"fresh", Value(), 0, 0.0, false, "", 0, false},
        {"int64", vek::makeInt64Value(-7), -7, 0.0, false, "", 0, false},
        {"float64", floatValue(2.5), 0, 2.5, false, "", 0, false},
        {"bool", vek::makeBoolValue(true), 0, 0.0, true, "", 0, false},
        {"string", textValue("string", "abc"), 0, 0.0, false, "abc", 0, false},
        {"array", arrayOf("int64[]", {vek::makeInt64Value(1)}), 0, 0.0, false, "", 1, false},
        {"matrix", vek::makeMatrix64(1, 2, 1.0), 0, 0.0, false, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.intValue(), c.intPayload);
        EXPECT_EQ(c.value.floatValue(), c.floatPayload);
        EXPECT_EQ(c.value.boolValue(), c.boolPayload);
        EXPECT_EQ(c.value.text(), c.text);
        EXPECT_EQ(c.value.elementCount(), c.elements);
        EXPECT_EQ(c.value.buffer() != nullptr, c.buffer);

        // Becoming a scalar lets every other payload go.
        Value scalar = c.value;
        // Sets the type name along with the number, unlike setFloatValue, and drops text, elements
        // or buffer left from the row. It works on a copy, so the table row is not changed.
        scalar.assignFloat64(0.5);
        EXPECT_EQ(scalar.type, "float64");
        EXPECT_EQ(scalar.intValue(), 0);
        EXPECT_EQ(scalar.floatValue(), 0.5);
        EXPECT_TRUE(scalar.text().empty());
        EXPECT_EQ(scalar.elementCount(), 0u);
        EXPECT_EQ(scalar.buffer(), nullptr);
    }
}

TEST(ValueCopy, TextCopiesShareTheTextUntilOneIsWritten)
{
    const Value source = textValue("string", std::string(100, 'a'));
    Value appended = source;
    Value replaced = source;
    // Compares the addresses of the string objects, not their characters, so equality means one
    // shared string and not merely equal text.
    EXPECT_EQ(&appended.text(), &source.text());

    // Two ways of leaving the shared text: mutableText copies it and then appends, while setText
    // puts a new one in place. The source must keep its 100 letters after both.
    appended.mutableText() += "!";
    replaced.setText("other");
    EXPECT_NE(&appended.text(), &source.text());
    EXPECT_EQ(source.text(), std::string(100, 'a'));
    EXPECT_EQ(appended.text(), std::string(100, 'a') + "!");
    EXPECT_EQ(replaced.text(), "other");

    // The sole holder writes in place.
    const std::string* storage = &appended.text();
    // appended got its own text at the first write, so nobody shares it now and this second write
    // must not copy again; the address stays the same.
    appended.mutableText() += "?";
    EXPECT_EQ(&appended.text(), storage);
    replaced.setText("");
    EXPECT_TRUE(replaced.text().empty());
}

// Parallel branches copy and let go of shared values on their own threads.
TEST(ValueCopy, CopiesOnManyThreadsCountEveryHolder)
{
    std::vector<Value> items;
    for (int i = 0; i < 64; ++i) items.push_back(textValue("string", "item " + std::to_string(i)));
    const Value shared = arrayOf("string[]", std::move(items));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run. shared is captured
        // by reference, which holds because the threads are joined before it goes out of scope.
        threads.emplace_back([&shared, t] {
            for (int round = 0; round < 2000; ++round) {
                // Each round takes a share of the array, then of one item, then separates the
                // array and the text of item 0 by writing. If the holder count lost an update, a
                // copy could take itself for the sole holder and write into the shared text, or
                // storage could be released while still in use.
                Value copy = shared;
                Value item = copy.elements()[static_cast<std::size_t>(round % 64)];
                copy.mutableElements()[0].mutableText() += std::to_string(t);
            }
        });
    }
    // Joining first means the checks below read the array when no thread is using it.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(shared.elements()[0].text(), "item 0");
    // rfind with position 0 can only match at the start, so a result of 0 means the text begins
    // with "item ".
    for (const Value& item : shared.elements()) EXPECT_EQ(item.text().rfind("item ", 0), 0u);
}

TEST(ValueMove, SelfAndDescendantAssignmentsAreSafe)
{
    Value value = arrayOf("int64[]", {vek::makeInt64Value(3)});
    Value& alias = value;
    // A move normally empties its source; when source and target are the same value, the content
    // has to survive.
    value = std::move(alias);
    ASSERT_EQ(value.elementCount(), 1u);
    EXPECT_EQ(value.type, "int64[]");

    // A value replaced by its own only element, which its old storage held.
    Value nested = arrayOf("string[][]", {arrayOf("string[]", {textValue("string", "deep")})});
    // The right-hand side lives in storage that nested itself owns. Assignment must take the
    // element's payload before letting the old storage go, or it would read from freed memory.
    nested = std::move(nested.mutableElements()[0]);
    EXPECT_EQ(nested.type, "string[]");
    ASSERT_EQ(nested.elementCount(), 1u);
    EXPECT_EQ(nested.elements()[0].text(), "deep");

    Value copied = arrayOf("string[][]", {arrayOf("string[]", {textValue("string", "kept")})});
    // The same situation with copy assignment: the element's payload must gain its new holder
    // before the outer array is released.
    copied = copied.elements()[0];
    EXPECT_EQ(copied.type, "string[]");
    EXPECT_EQ(vek::valueText(copied.elements()[0]), "kept");
}

// ---- int64[] and float64[] arrays held as numbers ----

Value intElement(std::int64_t number)
{
    return vek::makeInt64Value(number);
}

// Element i as "type:text", read through the element API.
std::string elementShown(const Value& array, std::size_t i)
{
    // Keeping the type in the text tells an int64 7 from a string "7", which valueText alone would
    // print alike.
    const Value element = array.elementValue(i);
    return element.type + ":" + vek::valueText(element);
}

TEST(NumberArrays, OnlyOneDimensionalInt64AndFloat64ArraysOfFittingElementsAreHeldAsNumbers)
{
    struct Case {
        const char* name;
        Value array;
        bool numbers;
    };
    Value withText = intElement(1);
    // The type remains "int64" but the value now carries text as well. Held as a bare number, that
    // text would be lost, so such an element keeps its whole array as values.
    withText.setText("x");
    const std::vector<Case> cases{
        {"int64[]", arrayOf("int64[]", {intElement(1), intElement(2)}), true},
        {"float64[]", arrayOf("float64[]", {floatValue(0.5), floatValue(-0.0)}), true},
        {"empty int64[]", arrayOf("int64[]", {}), true},
        {"int64[][]", arrayOf("int64[][]", {arrayOf("int64[]", {intElement(1)})}), false},
        {"list<int64>", arrayOf("list<int64>", {intElement(1)}), false},
        {"float64 in an int64[]", arrayOf("int64[]", {floatValue(1.0)}), false},
        {"element with a text payload", arrayOf("int64[]", {withText}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.array.holdsNumbers(), c.numbers);
    }
    // Rows are picked by position from here on: 1 is the float64 array, 2 the empty one and 6 the
    // one with a text payload. New rows belong at the end, or these indices must change too. The
    // "-0" check shows that the sign of zero survives.
    const Value& reals = cases[1].array;
    EXPECT_EQ(elementShown(reals, 0), "float64:0.5");
    EXPECT_EQ(elementShown(reals, 1), "float64:-0");
    EXPECT_EQ(cases[2].array.elementCount(), 0u);
    EXPECT_TRUE(cases[2].array.elements().empty());
    // What is not held as numbers keeps its elements exactly.
    EXPECT_EQ(cases[6].array.elements()[0].text(), "x");
}

TEST(NumberArrays, ElementWritesCopyOnWriteAndKeepEveryReaderConsistent)
{
    Value first = arrayOf("int64[]", {intElement(1), intElement(2), intElement(3)});
    const Value second = first;
    // Equal data pointers show that a copy shares the packed numbers.
    EXPECT_EQ(first.int64Elements().data, second.int64Elements().data);
    // The elements as values, asked for while shared, follow later writes of a sole holder.
    const std::vector<Value>& viewed = second.elements();
    ASSERT_EQ(viewed.size(), 3u);

    // first gets its own numbers here. second and the vector view already taken from it must go on
    // reading 2.
    first.setElementValue(1, intElement(20));
    EXPECT_NE(first.int64Elements().data, second.int64Elements().data);
    EXPECT_EQ(elementShown(first, 1), "int64:20");
    EXPECT_EQ(elementShown(second, 1), "int64:2");
    EXPECT_EQ(viewed[1].intValue(), 2);

    Value sole = arrayOf("float64[]", {floatValue(1.5)});
    const std::vector<Value>& soleView = sole.elements();
    // With no other holder the number is written in place, and the vector view handed out earlier
    // has to show the new number as well.
    sole.setElementValue(0, floatValue(2.5));
    EXPECT_EQ(soleView[0].floatValue(), 2.5);
    EXPECT_TRUE(sole.holdsNumbers());

    // A sole holder's int64 numbers are written in place, before and after a view is made.
    Value integers = arrayOf("int64[]", {intElement(1), intElement(2)});
    const std::int64_t* storage = integers.int64Elements().data;
    // Written once without a view and once after one exists: the first write keeps the storage
    // address, the second must update both the numbers and the view.
    integers.setElementValue(0, intElement(10));
    EXPECT_EQ(integers.int64Elements().data, storage);
    const std::vector<Value>& integersView = integers.elements();
    EXPECT_EQ(integersView[0].intValue(), 10);
    integers.setElementValue(1, intElement(20));
    EXPECT_EQ(integersView[1].intValue(), 20);
    EXPECT_EQ(elementShown(integers, 1), "int64:20");

    // A value that is no number of the array's kind turns the numbers into values.
    Value mixed = arrayOf("int64[]", {intElement(7), intElement(8)});
    // A string does not fit among packed int64 numbers, so the whole array becomes values; element
    // 1 keeps its type and number through the change.
    mixed.setElementValue(0, textValue("string", "seven"));
    EXPECT_FALSE(mixed.holdsNumbers());
    EXPECT_EQ(mixed.elements()[0].text(), "seven");
    EXPECT_EQ(elementShown(mixed, 1), "int64:8");
}

TEST(NumberArrays, AppendRemoveFillCompactAndUnpackKeepTheElements)
{
    Value array = arrayOf("int64[]", {});
    // Shares the empty array, so the first append must separate the two and leave this one with no
    // elements.
    const Value empty = array;
    array.appendElement(intElement(4));
    array.appendElement(intElement(5));
    EXPECT_EQ(empty.elementCount(), 0u);
    ASSERT_EQ(array.elementCount(), 2u);
    array.removeLastElement();
    ASSERT_EQ(array.elementCount(), 1u);
    EXPECT_EQ(elementShown(array, 0), "int64:4");
    EXPECT_TRUE(array.holdsNumbers());

    // Handing out a writable vector ends the packed form, since the caller could store anything
    // through it. compactElements packs the elements again once they fit; the reference is not
    // used after that call.
    std::vector<Value>& values = array.mutableElements();
    EXPECT_FALSE(array.holdsNumbers());
    values.push_back(intElement(6));
    array.compactElements();
    EXPECT_TRUE(array.holdsNumbers());
    ASSERT_EQ(array.elementCount(), 2u);
    EXPECT_EQ(elementShown(array, 1), "int64:6");

    Value filled;
    filled.type = "float64[]";
    // The type name set beforehand decides the form here too: a float64[] is filled with packed
    // numbers, a string[] with values.
    filled.fillElements(3, floatValue(-0.0));
    EXPECT_TRUE(filled.holdsNumbers());
    EXPECT_EQ(elementShown(filled, 2), "float64:-0");
    Value strings;
    strings.type = "string[]";
    strings.fillElements(2, textValue("string", "s"));
    EXPECT_FALSE(strings.holdsNumbers());
    EXPECT_EQ(strings.elements()[1].text(), "s");
}

// A record of these fields.
Value recordOf(std::vector<Value> fields)
{
    Value record;
    // Returns the slots for the fields, which are filled before the record is returned and so
    // before any copy can share them. With no fields the loop never touches the pointer.
    Value* slots = record.makeRecord(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) slots[i] = std::move(fields[i]);
    return record;
}

// Numbers and records make their vector view on first request, on whichever thread asks.
TEST(NumberArrays, ElementsOfASharedArrayAreMadeOnceForReadersOnManyThreads)
{
    std::vector<Value> items;
    for (std::int64_t i = 0; i < 1000; ++i) items.push_back(intElement(i));
    for (const Value& packed : {arrayOf("int64[]", items), recordOf(items)}) {
        // Sized in advance so that each thread writes its own slot and the vector never
        // reallocates while they run.
        std::vector<const std::vector<Value>*> seen(4);
        std::vector<std::thread> readers;
        for (std::size_t t = 0; t < seen.size(); ++t) {
            readers.emplace_back([&packed, &seen, t] {
                const Value copy = packed;
                // The address outlives the thread's copy because packed still holds the same
                // storage, where the one view is kept for its holders.
                seen[t] = &copy.elements();
            });
        }
        for (std::thread& reader : readers) reader.join();
        for (const auto* view : seen) EXPECT_EQ(view, &packed.elements());
        EXPECT_EQ(packed.elements()[999].intValue(), 999);
    }
}

// ---- Records: elements held in their payload block ----

TEST(Records, ReadLikeElementsWithoutMakingThem)
{
    const Value record = recordOf({intElement(7), textValue("string", "seven")});
    ASSERT_TRUE(record.holdsRecord());
    EXPECT_FALSE(record.holdsNumbers());
    ASSERT_EQ(record.elementCount(), 2u);
    // A span straight over the record's fields, read before any vector view has been asked for.
    const vek::NumberSpan<Value> held = record.heldValues();
    ASSERT_EQ(held.size, 2u);
    EXPECT_EQ(held[0].intValue(), 7);
    EXPECT_EQ(held[1].text(), "seven");
    EXPECT_EQ(elementShown(record, 1), "string:seven");
    // The vector view is made once, kept, and reads the same fields.
    const std::vector<Value>& viewed = record.elements();
    EXPECT_EQ(&viewed, &record.elements());
    ASSERT_EQ(viewed.size(), 2u);
    EXPECT_EQ(viewed[1].text(), "seven");
    // Other payloads hold no values to read in place.
    EXPECT_TRUE(arrayOf("int64[]", {intElement(1)}).heldValues().empty());
    // A list of values does have elements to read in place, unlike packed numbers or text. The
    // temporary lives until the end of the statement, long enough to read the size.
    EXPECT_EQ(arrayOf("list<int64>", {intElement(1)}).heldValues().size, 1u);
    EXPECT_TRUE(textValue("string", "x").heldValues().empty());
    EXPECT_EQ(recordOf({}).elementCount(), 0u);
}

TEST(Records, EveryWriteBecomesElementsAndLeavesSharingCopiesUnchanged)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*write)(Value&);
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"set an element", [](Value& v) { v.setElementValue(0, intElement(9)); }, {"int64:9", "int64:2"}},
        {"append", [](Value& v) { v.appendElement(intElement(3)); }, {"int64:1", "int64:2", "int64:3"}},
        {"remove the last", [](Value& v) { v.removeLastElement(); }, {"int64:1"}},
        {"write the vector", [](Value& v) { v.mutableElements()[1] = intElement(5); }, {"int64:1", "int64:5"}},
    };
    for (const Case& c : cases) {
        // Runs each write on a record with and without an existing vector view, as the change to
        // elements can start from either state.
        for (const bool viewedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (viewedFirst ? ", vector view made first" : ""));
            Value record = recordOf({intElement(1), intElement(2)});
            if (viewedFirst) {
                ASSERT_EQ(record.elements().size(), 2u);
            }
            // Taken after the optional view and before the write, so it shares everything the
            // record has. It must still be a record with fields 1 and 2 afterwards, while the
            // written value has turned into elements.
            const Value shared = record;
            c.write(record);
            EXPECT_FALSE(record.holdsRecord());
            std::vector<std::string> shown;
            for (std::size_t i = 0; i < record.elementCount(); ++i) shown.push_back(elementShown(record, i));
            EXPECT_EQ(shown, c.expected);
            ASSERT_TRUE(shared.holdsRecord());
            ASSERT_EQ(shared.elementCount(), 2u);
            EXPECT_EQ(elementShown(shared, 0), "int64:1");
            EXPECT_EQ(elementShown(shared, 1), "int64:2");
        }
    }
    // A sole holder's vector view moves over to the elements it becomes.
    Value sole = recordOf({intElement(1)});
    // The address of the field inside the view. Finding it again after mutableElements shows that
    // the vector was handed over and not rebuilt.
    const Value* viewedField = &sole.elements()[0];
    EXPECT_EQ(&sole.mutableElements()[0], viewedField);
}

TEST(IndexPath, KeepsFourIndicesInlineThenMovesToTheHeap)
{
    vek::IndexPath path;
    // Pushes 10 to 13, which exactly fill the inline room, so the heap vector must still be empty.
    for (std::uint64_t i = 0; i < 4; ++i) path.push(i + 10);
    EXPECT_EQ(path.count, 4u);
    EXPECT_TRUE(path.heap.empty());

    // The fifth index moves the path to the heap. The heap then holds the whole path from 10 to
    // 15, not just what did not fit, so path[5] is 15 without any offset for the inline part.
    path.push(14);
    path.push(15);
    EXPECT_EQ(path.count, 6u);
    EXPECT_EQ(path.heap, (std::vector<std::uint64_t>{10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path[5], 15u);
}

}  // namespace
