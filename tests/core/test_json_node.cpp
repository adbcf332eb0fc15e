/*
 * Exercises the JSON node tree of core/json_node.h, from reading Qt values through changing the
 * tree in place to writing it back. Most tests start from parse, which turns a JSON text into a
 * tree, then change or query that tree and compare key lists, member texts or the output of
 * writeJson. Comparing written values lets a test check a whole tree at once, while comparing
 * addresses shows whether two lookups or two keys reach the same object. Two pieces of state
 * outlive a single test: the table of shared keys, which is therefore filled up in a child
 * process, and the global locale, which GlobalLocale puts back.
 */
#include "core/json_node.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vek::J;
using vek::MemberKey;

// Accepts only an array or an object at the top level. Malformed text is recorded as a test
// failure, but the function still returns, then with an empty object, because a fatal ASSERT
// cannot be used in a function that returns a value.
J parse(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return vek::readJson(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

// Builds a number directly from its text, so tests can hold texts such as "inf" or "2,5" that no
// JSON parser would deliver as a number.
J numberNode(const std::string& text)
{
    J node;
    node.type = J::Type::Number;
    node.text = text;
    return node;
}

// Lists the direct members only, in the order the container iterates them, which is what the
// ordering tests compare.
std::vector<std::string> memberKeys(const J& node)
{
    std::vector<std::string> keys;
    for (const auto& entry : node.members) keys.push_back(entry.first);
    return keys;
}

// Every "id" text in the subtree, in walk order.
void collectIds(const J& node, std::vector<std::string>& ids)
{
    // The text is taken whatever the type of the id, so a numeric id 7 is collected as "7".
    if (node.hasMember("id")) ids.push_back(node.member("id").text);
    for (const auto& entry : node.members) collectIds(entry.second, ids);
    for (const J& item : node.items) collectIds(item, ids);
}

// Strips ids in place so that two trees can be compared for everything else. It also visits
// scalars and nodes without an id, so erasing an absent key has to be harmless.
void withoutIds(J& node)
{
    node.members.erase("id");
    for (auto& entry : node.members) withoutIds(entry.second);
    for (J& item : node.items) withoutIds(item);
}

TEST(JsonNode, ReadsMembersInKeyOrderAndWritesTheSameValue)
{
    const QJsonObject source = QJsonDocument::fromJson(R"({"b": 1, "a": [true, null, "s"]})").object();
    const J node = vek::readJson(source);

    // The type and size checks are fatal because the lines after them index into the items; going
    // on with a shorter array would read past its end.
    ASSERT_EQ(node.type, J::Type::Object);
    EXPECT_EQ(memberKeys(node), (std::vector<std::string>{"a", "b"}));
    const J& a = node.member("a");
    ASSERT_EQ(a.type, J::Type::Array);
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_EQ(a.items[0].type, J::Type::Bool);
    EXPECT_TRUE(a.items[0].boolValue);
    EXPECT_EQ(a.items[1].type, J::Type::Null);
    EXPECT_EQ(a.items[2].type, J::Type::String);
    EXPECT_EQ(a.items[2].text, "s");
    EXPECT_EQ(node.member("b").type, J::Type::Number);
    EXPECT_EQ(node.member("b").text, "1");
    // The written value is compared with the Qt object that was read, so a loss in either
    // direction shows up here.
    EXPECT_EQ(vek::writeJson(node), QJsonValue(source));
}

TEST(JsonNode, OrdersKeysByUnsignedBytes)
{
    // "\xc3\xa9" (e acute) starts with a byte above 0x7f, so it sorts after every ASCII key.
    const J node = parse("{\"z\": 1, \"\xc3\xa9\": 2, \"ab\": 3, \"a\": 4, \"B\": 5}");
    // Upper case "B" (0x42) comes before "a" (0x61), and the prefix "a" before "ab". Compared as
    // signed chars, 0xc3 would be -61 and its key would wrongly come first.
    const std::vector<std::string> expected{"B", "a", "ab", "z", "\xc3\xa9"};
    EXPECT_EQ(memberKeys(node), expected);
    // Qt holds the object in its own key order in between, so reading it again must establish the
    // byte order anew.
    EXPECT_EQ(memberKeys(vek::readJson(vek::writeJson(node))), expected);
}

// Qt orders keys by UTF-16 units, where a character above U+FFFF (a
// surrogate pair) comes before U+E000; as UTF-8 bytes it comes after.
TEST(JsonNode, OrdersKeysByUnsignedBytesWhereQtOrdersThemOtherwise)
{
    QJsonObject object;
    // This is U+1F600, in UTF-16 the units D83D DE00. D83D is below E000, so Qt puts this key
    // before the next one, while in UTF-8 its first byte f0 is above ee and it must come after.
    object.insert(QString::fromUtf8("\xf0\x9f\x98\x80"), 1);
    object.insert(QString::fromUtf8("\xee\x80\x80"), 2);
    object.insert("a", 3);
    const J node = vek::readJson(object);
    EXPECT_EQ(memberKeys(node), (std::vector<std::string>{"a", "\xee\x80\x80", "\xf0\x9f\x98\x80"}));
    // The values are checked too, since reordering the keys must carry their values along: 1 stays
    // with the four-byte key and 2 with the three-byte one.
    EXPECT_EQ(node.member("\xf0\x9f\x98\x80").text, "1");
    EXPECT_EQ(node.member("\xee\x80\x80").text, "2");
}

// Two lone surrogates both become "?" in UTF-8: one member remains, the one
// Qt presents last, as when each was stored over the other.
TEST(JsonNode, KeysThatMeetInUtf8LeaveOneMember)
{
    QJsonObject object;
    // D800 sorts before DC00 in Qt, so the value 2 is presented last and is the one that must
    // remain.
    object.insert(QString(QChar(0xD800)), 1);
    object.insert(QString(QChar(0xDC00)), 2);
    object.insert("b", 3);
    const J node = vek::readJson(object);
    EXPECT_EQ(memberKeys(node), (std::vector<std::string>{"?", "b"}));
    EXPECT_EQ(node.member("?").text, "2");
}

// Hands over unsorted entries with repeated keys in one call. From b=1, a=2, b=3, c=4, a=5 the
// result is a=5, b=3, c=4: sorting must not lose which of two equal keys came later.
TEST(JsonNode, AssignedMembersAreSortedAndTheLastOfEqualKeysStays)
{
    std::vector<vek::SortedMembers<J>::Entry> entries;
    for (const auto& [key, value] : {std::pair{"b", "1"}, {"a", "2"}, {"b", "3"}, {"c", "4"}, {"a", "5"}})
        entries.emplace_back(MemberKey(key), J::fromStdString(value));
    J node;
    node.type = J::Type::Object;
    node.members.assign(std::move(entries));
    EXPECT_EQ(memberKeys(node), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node.member("a").text, "5");
    EXPECT_EQ(node.member("b").text, "3");
    EXPECT_EQ(node.member("c").text, "4");
}

// Few members are scanned, many searched by halves: both find every key in
// any order of insertion, refuse absent ones (prefixes, extensions, ends)
// and keep the order through erasure.
TEST(JsonNode, MembersStaySortedAndFoundAtEverySize)
{
    // The sizes cover the empty and single cases, small counts including the neighbours 8 and 9,
    // and one clearly larger count.
    for (const int count : {0, 1, 2, 8, 9, 40}) {
        std::vector<std::string> keys;
        // Since 41 is prime, the numbers are distinct for i below 40, yet not in order: 0, 7, 14,
        // 21, 28, 35, 1, 8 and so on. Insertions therefore land in the middle as well as at the
        // end.
        for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i * 7 % 41));
        J node;
        node.type = J::Type::Object;
        for (const std::string& key : keys) node.memberRef(key) = J::fromStdString("v" + key);
        std::vector<std::string> sorted = keys;
        // The order is that of strings, not of numbers, so "k14" comes before "k7".
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(memberKeys(node), sorted) << count;
        for (const std::string& key : keys) EXPECT_EQ(node.member(key).text, "v" + key) << count;
        // The absent keys fall before the first key ("", "a", "k"), between or beside present ones
        // ("k0x"), and after the last ("k\xff", "l"), where a search that runs off an end would
        // show itself.
        for (const char* absent : {"", "a", "k", "k0x", "k\xff", "l"}) EXPECT_FALSE(node.hasMember(absent)) << absent;

        std::vector<std::string> kept;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // Erases the entries at odd positions of the sorted list, so that gaps close
            // throughout the container and the survivors have to move.
            if (i % 2) node.members.erase(sorted[i]);
            else kept.push_back(sorted[i]);
        }
        EXPECT_EQ(memberKeys(node), kept) << count;
        for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(node.hasMember(sorted[i]), i % 2 == 0) << sorted[i];
    }
}

// A key too long to share owns its text: copies are deep, a move leaves the
// source empty, and it reads, compares and writes as any other key.
TEST(JsonNode, LongKeysOwnTheirText)
{
    const std::string longKey(300, 'x');
    // "a" sorts before the run of x, so the first member has the shared key and the second the
    // long one. The checks below rely on those positions.
    J node = parse(("{\"a\": 1, \"" + longKey + "\": \"long\"}").c_str());
    ASSERT_EQ(node.members.size(), 2u);
    EXPECT_TRUE(node.members.begin()->first.isShared());
    EXPECT_FALSE((node.members.begin() + 1)->first.isShared());
    // The two long keys have separate storage, so they can be equal only by comparing their texts.
    EXPECT_TRUE(MemberKey(longKey) == (node.members.begin() + 1)->first);

    J copy = node;
    // Drops the source before the copy is read; a copy that merely pointed at the source's key
    // text would be left dangling.
    node = J();
    EXPECT_EQ(copy.member(longKey).text, "long");
    J moved = std::move(copy);
    // Reading the moved-from node is intended: being empty afterwards is part of what is promised
    // here.
    EXPECT_TRUE(copy.members.empty());
    EXPECT_EQ(vek::writeJson(moved).toObject().value(QString::fromStdString(longKey)), QJsonValue("long"));

    MemberKey key(longKey);
    MemberKey taken(std::move(key));
    EXPECT_EQ(key.text(), "");
    EXPECT_EQ(taken.text(), longKey);
    // Assigns into a key that was just moved from, which must remain usable as a target.
    key = taken;
    EXPECT_EQ(key, taken);
    // Equal long keys must still have different text objects. For shared keys the opposite holds,
    // as the thread test below checks.
    EXPECT_NE(&key.text(), &taken.text());
}

// Eight threads create the same keys at the same time. The shared text must exist once, so its
// address has to be the same in every thread and again in the main thread afterwards.
TEST(JsonNode, KeysOfOneTextShareOneCopyAcrossThreads)
{
    constexpr int kThreads = 8;
    // Every thread writes only its own slot of these two vectors, so they need no lock; the join
    // below makes the results visible to the main thread.
    std::vector<const std::string*> seen(kThreads, nullptr);
    std::vector<int> wrongTexts(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, &wrongTexts, t] {
            for (int i = 0; i < 2000; ++i) {
                // The start is shifted by the thread's number, so at any moment threads tend to
                // ask for different texts out of the same 64, mixing first uses with repeated
                // ones.
                const std::string text = "thread-key-" + std::to_string((i + t) % 64);
                if (MemberKey(text).text() != text) ++wrongTexts[static_cast<std::size_t>(t)];
                // The key is a temporary that is gone at the end of the statement. Keeping the
                // address makes sense only because a shared text lives on beyond the keys that
                // refer to it.
                seen[static_cast<std::size_t>(t)] = &MemberKey("shared-by-threads").text();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::count(wrongTexts.begin(), wrongTexts.end(), 0), kThreads);
    for (const std::string* text : seen) EXPECT_EQ(text, &MemberKey("shared-by-threads").text());
    // A key made from a QString must reach the same stored text as one made from a std::string.
    EXPECT_EQ(&MemberKey::fromQString("shared-by-threads").text(), seen[0]);
}

// Fills the shared table in a child process, so that the other tests keep
// a table with room. A key met past the bound owns its text and still works;
// keys shared before stay shared.
void fillTheSharedKeys()
{
    bool sawOwned = false;
    // Stops at the first key that is not shared. The 10000 is only a ceiling that ends the loop if
    // no such key turns up, in which case sawOwned stays false and the child reports failure.
    for (int i = 0; i < 10000 && !sawOwned; ++i) sawOwned = !MemberKey("filling-" + std::to_string(i)).isShared();
    J node;
    node.type = J::Type::Object;
    node.memberRef("beyond-the-bound") = J::fromStdString("kept");
    // "a" must have been shared before the table filled up, which the calling test arranges;
    // otherwise the last condition would not test that old keys stay shared.
    const bool works = node.member("beyond-the-bound").text == "kept" && !node.members.begin()->first.isShared()
        && MemberKey("beyond-the-bound") == node.members.begin()->first && MemberKey("a").isShared();
    // The result can leave the child process only through its exit code, so the conditions are
    // collected in one flag instead of being checked with EXPECT.
    std::exit(sawOwned && works ? 0 : 1);
}

TEST(JsonNodeDeathTest, TheSharedKeysStopGrowingAtTheirBound)
{
    // With the "threadsafe" style the child starts the test program again and runs this test from
    // its beginning. This line is therefore executed there too and shares "a" before the filling
    // starts.
    MemberKey("a");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern places no demand on what the child prints; only the exit code counts.
    EXPECT_EXIT(fillTheSharedKeys(), testing::ExitedWithCode(0), "");
}

// Seventeen significant digits are enough to get the same double back, at the price of longer
// texts: 0.1 becomes 0.10000000000000001. Exponent form appears when the decimal exponent is below
// -4 or at least 17, as with 0.00001 and 123456789012345678.
TEST(JsonNode, NumbersReadAsSeventeenSignificantDigits)
{
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {"1", "1"},
        {"2.5", "2.5"},
        {"0.1", "0.10000000000000001"},
        {"1e21", "1e+21"},
        {"0.00001", "1.0000000000000001e-05"},
        {"-3", "-3"},
        {"123456789012345678", "1.2345678901234568e+17"},
    };
    for (const auto& c : cases) {
        // Wrapped in an array because parse takes no bare number at the top level.
        const J node = parse((std::string("[") + c.json + "]").c_str());
        ASSERT_EQ(node.items.size(), 1u);
        EXPECT_EQ(node.items[0].type, J::Type::Number) << c.json;
        EXPECT_EQ(node.items[0].text, c.text) << c.json;
        // Exact comparison of doubles is intended, as the text must convert back to the very same
        // value.
        EXPECT_EQ(vek::writeJson(node.items[0]).toDouble(), QByteArray(c.json).toDouble()) << c.json;
    }
}

// Surrounding white space is accepted, while trailing characters, a decimal comma, infinities and
// nan are refused. Numbers out of range are refused in both directions: 1e400 is too large and
// 1e-400 too small, though the smallest denormal, 4.94e-324, still converts.
TEST(JsonNode, NumberTextConversion)
{
    const struct {
        const char* text;
        bool converts;
        double value;
    } cases[] = {
        {"1", true, 1},
        {" 2.5 ", true, 2.5},
        {"\t-3e2\n", true, -300},
        {"1.0", true, 1},
        {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
        {"abc", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"2,5", false, 0},
        {"1 2", false, 0},
        {"7x", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},
        {"1e-400", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(vek::numberTextToDouble(c.text, value), c.converts) << '"' << c.text << '"';
        // The output is compared only after a successful conversion; for refused texts this test
        // promises nothing about it.
        if (c.converts) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(numberNode(c.text).allNumbersFinite(), c.converts) << c.text;
        // A text that does not convert is written as 0.
        EXPECT_EQ(vek::writeJson(numberNode(c.text)), QJsonValue(c.converts ? c.value : 0.0)) << c.text;
    }
}

TEST(JsonNode, AllNumbersFiniteLooksThroughTheWholeTree)
{
    J tree = parse(R"({"a": [1, {"b": 2.5}], "c": "inf"})");
    EXPECT_TRUE(tree.allNumbersFinite());  // the string "inf" is not a number
    // Only the text changes and the node stays a number, two levels down inside an array and an
    // object, so a check of the top level alone would miss it.
    tree.memberRef("a").items[1].memberRef("b").text = "inf";
    EXPECT_FALSE(tree.allNumbersFinite());
}

// Only the one usual spelling of an integer counts: no leading zeros, plus sign, negative zero,
// white space or exponent. The limits are tested on both sides: 9223372036854775807 is valid and
// one more is not, -9223372036854775808 is valid and one less is not.
TEST(JsonNode, CanonicalInt64Text)
{
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* text;
        bool valid;
        std::int64_t value;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-42", true, -42},
        {"9223372036854775807", true, max},
        {"-9223372036854775808", true, min},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"99999999999999999999", false, 0},
        {"007", false, 0},
        {"-0", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {" 7x", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t value = 123;
        EXPECT_EQ(vek::parseCanonicalInt64(c.text, value), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(JsonNode, MemberAccessOnAbsentKeysAndOtherTypes)
{
    J object = parse(R"({"s": "text", "n": 1.5, "f": false, "o": {}})");
    const J stringNode = J::fromStdString("abc");

    // Addresses are compared, not contents: an absent key, or a lookup on a node that is no
    // object, must yield the one common null node.
    EXPECT_EQ(&object.member("missing"), &vek::nullNode());
    EXPECT_EQ(&stringNode.member("s"), &vek::nullNode());
    EXPECT_TRUE(vek::nullNode().text.empty());
    EXPECT_FALSE(object.hasMember("missing"));
    EXPECT_TRUE(object.hasMember("f"));

    const struct {
        const char* key;
        QString text;
    } texts[] = {{"s", "text"}, {"n", "1.5"}, {"f", ""}, {"o", ""}, {"missing", ""}};
    // Strings and numbers give their text; the boolean, the object and the absent member all give
    // an empty one, so an empty result does not tell these cases apart.
    for (const auto& c : texts) EXPECT_EQ(J::memberText(object, c.key), c.text) << c.key;

    // Asking for a reference to an absent key adds the member, here without assigning anything. It
    // stays null and is written as JSON null, unlike member(), which leaves the object as it is.
    object.memberRef("added");
    EXPECT_EQ(object.member("added").type, J::Type::Null);
    EXPECT_EQ(vek::writeJson(object).toObject().value("added"), QJsonValue(QJsonValue::Null));
}

TEST(JsonNode, MoveTakesContainersAndLeavesTheSourceTypedButEmpty)
{
    J source = parse(R"({"kind": "literal", "id": "a"})");
    J target(std::move(source));
    EXPECT_EQ(target.member("kind").text, "literal");
    // The type survives the move while the contents do not, so the source still counts as an
    // object, just an empty one.
    EXPECT_EQ(source.type, J::Type::Object);
    EXPECT_TRUE(source.members.empty());

    J other;
    other = std::move(target);
    EXPECT_EQ(other.member("id").text, "a");
    EXPECT_TRUE(target.members.empty());
}

TEST(JsonNode, AssigningADescendantToItsAncestorIsSafe)
{
    const J original = parse(R"([[["x", "y"], 2], 3])");
    const J expected = original.items[0];

    J copied = original;
    // The source lies inside the tree being replaced. An assignment that released the old contents
    // before taking the new ones would destroy its own source.
    copied = copied.items[0];
    EXPECT_EQ(vek::writeJson(copied), vek::writeJson(expected));

    J moved = original;
    moved = std::move(moved.items[0]);
    EXPECT_EQ(vek::writeJson(moved), vek::writeJson(expected));

    J member = parse(R"({"a": {"b": {"c": 1}}})");
    // The same through a member, where member() returns a reference into the object that is being
    // assigned to.
    member = member.member("a");
    EXPECT_EQ(member.member("b").member("c").text, "1");
}

// Meant for arrays and objects. Any other value would come out as "{}", because toObject() gives
// an empty object for it.
QByteArray compactText(const J& node)
{
    const QJsonValue value = vek::writeJson(node);
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Compact);
}

// A node's items and members each sit behind one pointer: a container given
// its own contents, or an element of its own, keeps the tree whole.
TEST(JsonNode, ContainersTakeTheirOwnContentsSafely)
{
    const char* const array = R"([["x",["y"]],2])";
    const char* const object = R"({"a":{"b":{"c":1}},"d":2})";
    // The changes are plain function pointers, which is possible because the lambdas capture
    // nothing. Each gets a freshly parsed tree, so no case depends on an earlier one.
    const struct {
        const char* name;
        const char* json;
        void (*change)(J&);
        const char* expected;
    } cases[] = {
        {"items copied from an element", array, [](J& n) { n.items = n.items[0].items; }, R"(["x",["y"]])"},
        {"items moved from an element", array, [](J& n) { n.items = std::move(n.items[0].items); }, R"(["x",["y"]])"},
        {"items copied onto themselves", array, [](J& n) { const auto& same = n.items; n.items = same; }, array},
        {"items moved onto themselves", array, [](J& n) { auto& same = n.items; n.items = std::move(same); }, array},
        {"an element pushed past the capacity", array, [](J& n) { n.items.push_back(n.items[0]); },
            R"([["x",["y"]],2,["x",["y"]]])"},
        {"an element inserted before itself", array, [](J& n) { n.items.insert(n.items.begin(), n.items[1]); },
            R"([2,["x",["y"]],2])"},
        {"an element pushed within the capacity", array,
            [](J& n) {
                // Room for the third element is reserved first, so the push does not have to
                // reallocate. The case without this reserve covers the path where the elements
                // move to a new block while one of them is being copied.
                n.items.reserve(3);
                n.items.push_back(n.items[0]);
            },
            R"([["x",["y"]],2,["x",["y"]]])"},
        {"an element inserted before itself within the capacity", array,
            [](J& n) {
                n.items.reserve(3);
                // Without reallocation the elements shift inside their block: 2 moves from place 1
                // to place 2 and the nested array to place 1. Reading the argument only after that
                // shift would insert the array instead of 2.
                n.items.insert(n.items.begin(), n.items[1]);
            },
            R"([2,["x",["y"]],2])"},
        {"an element resized into past the capacity", array, [](J& n) { n.items.resize(4, n.items[0]); },
            R"([["x",["y"]],2,["x",["y"]],["x",["y"]]])"},
        {"items inserted from themselves", array,
            [](J& n) { n.items.insert(n.items.begin() + 1, n.items.begin(), n.items.end()); },
            R"([["x",["y"]],["x",["y"]],2,2])"},
        {"the node moved from a grandchild", array, [](J& n) { n = std::move(n.items[0].items[1]); }, R"(["y"])"},
        {"members copied from a value", object, [](J& n) { n.members = n.members.find("a")->second.members; },
            R"({"b":{"c":1}})"},
        {"members moved from a value", object,
            [](J& n) { n.members = std::move(n.members.find("a")->second.members); }, R"({"b":{"c":1}})"},
        {"members copied onto themselves", object, [](J& n) { const auto& same = n.members; n.members = same; },
            object},
        {"members moved onto themselves", object, [](J& n) { auto& same = n.members; n.members = std::move(same); },
            object},
        {"a member added past the capacity", object, [](J& n) { n.memberRef("e") = J::fromStdString("new"); },
            R"({"a":{"b":{"c":1}},"d":2,"e":"new"})"},
        {"a member added in room left by an erased one", object,
            [](J& n) {
                // The erased entry leaves room, and "0" sorts before "a", so the new member goes
                // to the front and the remaining one has to shift.
                n.members.erase("d");
                n.memberRef("0").type = J::Type::Array;
            },
            R"({"0":[],"a":{"b":{"c":1}}})"},
    };
    for (const auto& c : cases) {
        J node = parse(c.json);
        c.change(node);
        EXPECT_EQ(compactText(node), QByteArray(c.expected)) << c.name;
    }
}

// Items and members go from none to some and back through every path that
// adds or takes away; a copy of an emptied node holds nothing.
TEST(JsonNode, ContainersGoFromEmptyToFilledAndBack)
{
    J list;
    list.type = J::Type::Array;
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.items.begin(), list.items.end());
    EXPECT_THROW(list.items.at(0), std::out_of_range);
    list.items.insert(list.items.end(), J::fromStdString("b"));
    list.items.emplace(list.items.begin(), J::fromStdString("a"));
    EXPECT_EQ(compactText(list), R"(["a","b"])");

    list.items.erase(list.items.begin(), list.items.end());
    EXPECT_TRUE(list.items.empty());
    // Erasing down to nothing must also give the memory back, not just set the size to 0. The same
    // is checked below for pop_back.
    EXPECT_EQ(list.items.capacity(), 0u);
    // Growing without a given value fills with null nodes.
    list.items.resize(2);
    EXPECT_EQ(compactText(list), "[null,null]");
    list.items = std::vector<J>{};
    EXPECT_TRUE(list.items.empty());
    list.items = std::vector<J>{J::fromStdString("c")};
    EXPECT_EQ(compactText(list), R"(["c"])");
    list.items.pop_back();
    EXPECT_EQ(list.items.capacity(), 0u);
    list.items.push_back(J::fromStdString("d"));
    list.items.clear();
    EXPECT_EQ(compactText(list), "[]");
    // After clear() only the copy's capacity is checked; the list itself may keep its block.
    EXPECT_EQ(J(list).items.capacity(), 0u);
    EXPECT_THROW(list.items.at(0), std::out_of_range);

    J object;
    object.type = J::Type::Object;
    // The first round starts from an object that never had members, the second from one that was
    // emptied, so both ways of being empty are filled again.
    for (int round = 0; round < 2; ++round) {
        object.memberRef("k") = J::fromStdString("v");
        // "j" is added after "k" but sorts before it, and as nothing is assigned it stays null.
        // The two entries are then erased in different ways, one by key and one by position.
        object.memberRef("j");
        EXPECT_EQ(compactText(object), R"({"j":null,"k":"v"})") << round;
        object.members.erase("j");
        object.members.erase(object.members.begin());
        EXPECT_TRUE(object.members.empty());
        EXPECT_EQ(object.members.begin(), object.members.end());
        EXPECT_EQ(&object.member("k"), &vek::nullNode());
    }
    object.memberRef("k");
    object.members.clear();
    object.members.assign({});
    EXPECT_EQ(compactText(object), "{}");
    EXPECT_TRUE(J(object).members.empty());
}

// Items follow a vector through a long mixed run of insertions, erasures and
// resizes, their room growing and shrinking across block boundaries.
TEST(JsonNode, ItemsMatchAVectorThroughEveryChange)
{
    J list;
    std::vector<std::string> expected;
    // The seed is fixed, so a failure comes back at the same step in every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::size_t bound) {
        // Unsigned arithmetic wraps without undefined behaviour. The low eight bits are dropped
        // below because in such a generator they repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return bound == 0 ? 0 : static_cast<std::size_t>((seed >> 8) % bound);
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string text = std::to_string(step);
        // The position can equal the size, which is the end and thus a valid place to insert.
        const std::size_t at = next(expected.size() + 1);
        const auto offset = static_cast<std::ptrdiff_t>(at);
        switch (next(8)) {
        case 0:
        case 1:
            list.items.push_back(J::fromStdString(text));
            expected.push_back(text);
            break;
        case 2:
            list.items.insert(list.items.begin() + offset, J::fromStdString(text));
            expected.insert(expected.begin() + offset, text);
            break;
        case 3: {
            const std::vector<J> added{J::fromStdString(text), J::fromStdString(text + "b")};
            list.items.insert(list.items.begin() + offset, added.begin(), added.end());
            expected.insert(expected.begin() + offset, {text, text + "b"});
            break;
        }
        case 4:
            // At the end position there is no element to erase, so that step changes nothing.
            if (at < expected.size()) {
                list.items.erase(list.items.begin() + offset);
                expected.erase(expected.begin() + offset);
            }
            break;
        case 5: {
            // Takes away up to three elements, cut off at the end. The range may be empty, which
            // must be accepted as well.
            const auto last = static_cast<std::ptrdiff_t>(std::min(expected.size(), at + next(4)));
            list.items.erase(list.items.begin() + offset, list.items.begin() + last);
            expected.erase(expected.begin() + offset, expected.begin() + last);
            break;
        }
        case 6: {
            // Changes the size by one at most: from 10 it goes to 11, 10 or 9. The min keeps the
            // subtraction from wrapping below zero when the list is empty, where the target is 1.
            const std::size_t target = expected.size() + 1 - std::min<std::size_t>(expected.size(), next(3));
            list.items.resize(target, J::fromStdString(text));
            expected.resize(target, text);
            break;
        }
        default:
            if (!expected.empty()) {
                list.items.pop_back();
                expected.pop_back();
            }
            break;
        }
        // Fatal, because once the sizes differ the offsets computed from the vector could point
        // outside the list.
        ASSERT_EQ(list.items.size(), expected.size()) << step;
        ASSERT_GE(list.items.capacity(), list.items.size()) << step;
    }
    // Makes sure the run really built up a long list; one that hovered near empty would prove
    // little about growing.
    ASSERT_GT(expected.size(), 100u);
    std::vector<std::string> texts;
    for (const J& item : list.items) texts.push_back(item.text);
    EXPECT_EQ(texts, expected);
    // Reversing the texts lets the same data check the reverse iterators.
    std::reverse(texts.begin(), texts.end());
    EXPECT_TRUE(std::equal(list.items.rbegin(), list.items.rend(), texts.begin(),
        [](const J& item, const std::string& text) { return item.text == text; }));
}

// A node is 48 bytes where a std::string takes 32 (libstdc++ on 64 bits): the
// items' address shares a word with the type and flag. Read and copied
// arrays hold exactly their elements' room.
TEST(JsonNode, NodesAndTheirBlocksAreCompact)
{
    if constexpr (sizeof(void*) == 8 && sizeof(std::string) == 32) {
        EXPECT_EQ(sizeof(J), 48u);
        // Next to the 48 bytes of the node this leaves 8 for the key, the size of one pointer.
        EXPECT_EQ(sizeof(std::pair<MemberKey, J>), 56u);
    }
    const J tree = parse(R"([1,2,3,[4,5,6,7,8],{"a":[9,10,11]},[]])");
    const J* const arrays[] = {&tree, &tree.items[3], &tree.items[4].member("a")};
    for (const J* array : arrays) EXPECT_EQ(array->items.capacity(), array->items.size());
    EXPECT_EQ(tree.items[5].items.capacity(), 0u);
    J grown = tree;
    grown.items.push_back(J());
    // Growing by push_back leaves spare room, while a copy of the result is cut back to exactly
    // its size.
    EXPECT_GT(grown.items.capacity(), grown.items.size());
    EXPECT_EQ(J(grown).items.capacity(), grown.items.size());
}

// A lookup after a change that moves or drops entries finds the member as it is now.
TEST(JsonNode, LookupsFollowMembersThatMove)
{
    const std::string key = "b";
    const struct {
        const char* name;
        void (*change)(J&);
        const char* expected;
    } cases[] = {
        {"a member inserted before it", [](J& n) { n.members["0"] = J::fromStdString("new"); }, "2"},
        {"a member inserted in room left by an erasure",
            [](J& n) {
                n.members.erase("c");
                n.members["0"] = J::fromStdString("new");
            },
            "2"},
        {"a member erased before it", [](J& n) { n.members.erase("a"); }, "2"},
        {"its member erased", [](J& n) { n.members.erase("b"); }, ""},
        {"members assigned", [](J& n) { n.members = parse(R"({"b": 5})").members; }, "5"},
        {"members cleared", [](J& n) { n.members.clear(); }, ""},
    };
    for (const auto& c : cases) {
        J node = parse(R"({"a": 1, "b": 2, "c": 3})");
        // The lookup before the change matters: if its position were remembered, the change would
        // make it outdated, which the lookups below would reveal.
        ASSERT_EQ(node.member(key).text, "2");
        c.change(node);
        EXPECT_EQ(node.member(key).text, c.expected) << c.name;
        // The same key given as std::string and as a literal must lead to the same node. After the
        // member is gone, both give the common null node.
        EXPECT_EQ(&node.member(key), &node.member("b")) << c.name;
    }
}

TEST(JsonNode, FindByIdSearchesPreOrderInKeyOrder)
{
    J document = parse(R"({
        "functions": [{"kind": "fn.define", "id": "dup", "name": "f"}],
        "body": [
            {"kind": "sys.comment"},
            {"kind": "declare", "id": "d1", "init": {"kind": "literal", "id": "lit"}},
            {"kind": "var", "id": "dup", "name": "b"}
        ]})");

    // An empty id finds nothing, although the comment node in the body has no id at all.
    EXPECT_EQ(document.findById(""), nullptr);
    EXPECT_EQ(document.findById("unknown"), nullptr);
    const J* literal = document.findById("lit");
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(literal->member("kind").text, "literal");
    const J* duplicate = document.findById("dup");
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->member("name").text, "b");  // "body" sorts before "functions"

    const J& constDocument = document;
    // The const tree must give the same node, not a copy.
    EXPECT_EQ(constDocument.findById("lit"), literal);
}

TEST(JsonNode, LocateByIdGivesTheContainingArray)
{
    J document = parse(R"({"id": "root", "body": [
        {"kind": "sys.comment"},
        {"kind": "flow.if", "id": "if", "then": [{"kind": "flow.stop", "id": "stop"}]}
    ]})");

    J* array = nullptr;
    // Starts at a value that is no valid index here, so an index that was never written would be
    // noticed.
    unsigned index = 99;
    ASSERT_TRUE(document.locateById("if", array, index));
    // The result is the node of array type itself, not its list of items, and the index says where
    // in it the element stands.
    EXPECT_EQ(array, &document.memberRef("body"));
    EXPECT_EQ(index, 1u);

    ASSERT_TRUE(document.locateById("stop", array, index));
    EXPECT_EQ(array, &document.memberRef("body").items[1].memberRef("then"));
    EXPECT_EQ(index, 0u);

    EXPECT_FALSE(document.locateById("root", array, index));  // not an array element
    EXPECT_FALSE(document.locateById("missing", array, index));
    // An empty id must not match the element without an id.
    EXPECT_FALSE(document.locateById("", array, index));
}

TEST(JsonNode, RegenerateIdsReplacesEveryIdAndNothingElse)
{
    J statement = parse(R"({"kind": "op.assign", "id": "s",
        "target": {"kind": "var", "id": "p-1", "name": "x"},
        "value": {"kind": "binary", "op": "+", "id": "p-2",
                  "left": {"kind": "literal", "id": "p-3", "type": "int64", "value": "1"},
                  "right": {"kind": "var", "id": 7, "name": "y"}}})");
    // Kept as it was before the ids change, since the old ids and all other members are compared
    // with it.
    J expected = statement;

    statement.regenerateIds();
    std::vector<std::string> before, after;
    collectIds(expected, before);
    collectIds(statement, after);
    // Five ids: the statement, its target, its value and the two operands, one of which has the
    // number 7 as its id.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), 5u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i], before[i]);
        // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(after[i].size(), 36u);
    }
    // The numeric id must turn into a string; replacing only its text would leave a number that
    // cannot be written.
    EXPECT_EQ(statement.member("value").member("right").member("id").type, J::Type::String);

    withoutIds(statement);
    withoutIds(expected);
    EXPECT_EQ(vek::writeJson(statement), vek::writeJson(expected));
}

TEST(JsonNode, NewDocumentNodeAndId)
{
    EXPECT_EQ(vek::writeJson(vek::newDocument()),
              QJsonValue(QJsonDocument::fromJson(
                             R"({"body": [], "functions": [], "schema": "vek.ast", "version": 1})")
                             .object()));
    EXPECT_EQ(vek::newDocument().member("version").text, "1");

    // Lower case, without the braces that QUuid writes by default. The 4 marks a random UUID, and
    // 8, 9, a or b the standard variant.
    const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString first = vek::newNodeId();
    EXPECT_TRUE(uuid.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(vek::newNodeId(), first);

    const J node = vek::newNode("flow.if");
    EXPECT_EQ(memberKeys(node), (std::vector<std::string>{"id", "kind"}));
    EXPECT_EQ(node.member("kind").text, "flow.if");
    EXPECT_TRUE(uuid.match(J::memberText(node, "id")).hasMatch());
}

// The listed keys are allowed, not required, so an empty object passes with any list. An array
// fails even though it has no keys.
TEST(JsonNode, HasOnlyKeys)
{
    const struct {
        const char* json;
        QStringList keys;
        bool expected;
    } cases[] = {
        {"[]", {"a"}, false},
        {"{}", {}, true},
        {"{}", {"a"}, true},
        {R"({"a": 1, "b": 2})", {"a", "b", "c"}, true},
        {R"({"a": 1, "x": 2})", {"a", "b"}, false},
        {R"({"a": 1})", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.json).hasOnlyKeys(c.keys), c.expected) << c.json;
}

TEST(JsonNode, ContainsKindAndFileOperation)
{
    const J document = parse(R"({"body": [{"kind": "flow.if", "id": "a",
        "then": [{"kind": "io.image_write", "id": "b"}]}]})");
    EXPECT_TRUE(document.containsKind("io.image_write"));
    // The empty kind counts as found in this document, whose root object has no "kind", so it
    // cannot serve to mean "no kind".
    EXPECT_TRUE(document.containsKind(""));
    EXPECT_FALSE(document.containsKind("flow.IF"));
    EXPECT_TRUE(document.containsFileOperation());
    // Not every "io." kind is a file operation: writing an image is one, plain output is not.
    EXPECT_FALSE(parse(R"([{"kind": "io.output"}, {"kind": "net.connect"}])").containsFileOperation());
}

TEST(JsonNode, DeepTreesRoundTrip)
{
    const int depth = 1000;
    const QByteArray text = QByteArray(depth, '[') + QByteArray(depth, ']');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Fatal, because Qt refuses nesting beyond a limit of its own and the rest would then work on
    // an empty document.
    ASSERT_EQ(error.error, QJsonParseError::NoError);

    const J tree = vek::readJson(QJsonValue(document.array()));
    int levels = 0;
    for (const J* node = &tree; !node->items.empty(); node = &node->items[0]) ++levels;
    // The walk stops at the innermost array, which is empty and not counted: "[[]]" has depth 2
    // and gives 1.
    EXPECT_EQ(levels, depth - 1);
    EXPECT_EQ(QJsonDocument(vek::writeJson(tree).toArray()).toJson(QJsonDocument::Compact), text);
    // Copying, walking and finally destroying the tree must cope with this depth too, not only
    // reading and writing.
    J copy = tree;
    EXPECT_TRUE(copy.allNumbersFinite());
}

// Restores the global C and C++ locales when a test ends.
class GlobalLocale {
public:
    // A null name only asks for the current C locale. The answer is kept as a string because later
    // calls to setlocale may overwrite the buffer it points to.
    GlobalLocale() : saved_(std::setlocale(LC_ALL, nullptr)), savedCpp_(std::locale()) {}
    ~GlobalLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        std::locale::global(savedCpp_);
    }
    // Switches to the first locale that exists and uses a decimal comma.
    bool useDecimalComma()
    {
        for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "de_DE.utf8", "it_IT", "de_DE"}) {
            try {
                // The constructor throws runtime_error for a name that is not installed, and the
                // loop then tries the next one.
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            // The decimal point is looked at after the switch, so the name alone is not relied on.
            // When no candidate fits, the last one tried may still be active until the destructor
            // restores the old state.
            if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") return true;
        }
        return false;
    }

private:
    std::string saved_;
    std::locale savedCpp_;
};

TEST(JsonNode, NumberTextIgnoresTheGlobalLocale)
{
    GlobalLocale locale;
    // Skipping leaves the test at once, but the destructor of locale still runs. Without a decimal
    // comma in force the checks below would pass whether or not the locale matters.
    if (!locale.useDecimalComma()) GTEST_SKIP() << "no Italian or German locale installed";

    double value = 0;
    EXPECT_TRUE(vek::numberTextToDouble("2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(vek::numberTextToDouble("2,5", value));
    const J node = parse("[2.5, 0.1]");
    EXPECT_EQ(node.items[0].text, "2.5");
    EXPECT_EQ(node.items[1].text, "0.10000000000000001");
    // Writing must read the text with a point as well; a conversion that follows the locale would
    // stop at the "." and give 1.
    EXPECT_EQ(vek::writeJson(numberNode("1.25")).toDouble(), 1.25);
}

}  // namespace
