/*
 * Feeds JSON with U+FEFF in keys and values through parseJsonText, readJson and writeJson and
 * back, comparing the texts after both readings. Further tests cover marks outside strings,
 * lookups on a node, and decodeUtf8 alone. The expected texts are UTF-8 bytes in std::string while
 * the JSON side works with QByteArray and Qt's JSON types, so a mark has conversions to get
 * through in both directions.
 */
#include "core/json_node.h"
#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <string>

// A U+FEFF at the start of a string is a character of the program like any
// other: it survives reading, writing and reading again, raw or escaped, in a
// value or in a key.
namespace {

using vek::J;

const char* const kMark = "\xEF\xBB\xBF";

struct MarkCase {
    const char* name;
    std::string document;
    std::string key;
    std::string value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarkCase; it prints the name in place of the raw bytes.
void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string marked(const std::string& text)
{
    return kMark + text;
}

J parsed(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = vek::parseJsonText(text, &error);
    // A fatal assertion can't be used in a function that returns a value. After a failed parse the
    // object is empty, and the round-trip test stops at its hasMember check.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return vek::readJson(QJsonValue(document.object()));
}

QByteArray written(const J& tree)
{
    return QJsonDocument(vek::writeJson(tree).toObject()).toJson(QJsonDocument::Indented);
}

class StringStartingWithMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(StringStartingWithMark, SurvivesReadWriteAndReadAgain)
{
    const MarkCase& c = GetParam();
    const J first = parsed(QByteArray::fromStdString(c.document));
    ASSERT_TRUE(first.hasMember(c.key));
    EXPECT_EQ(first.member(c.key).text, c.value);

    const J second = parsed(written(first));
    ASSERT_TRUE(second.hasMember(c.key));
    EXPECT_EQ(second.member(c.key).text, c.value);
    // An equal count shows that writing merged or added no key: a plain k and a marked k have to
    // stay two members.
    EXPECT_EQ(second.members.size(), first.members.size());
}

const MarkCase kMarkCases[] = {
    {"escaped_value", R"({"a":"\ufeffx"})", "a", marked("x")},
    {"raw_value", "{\"a\":\"" + marked("x") + "\"}", "a", marked("x")},
    {"value_only_a_mark", R"({"a":"\ufeff"})", "a", kMark},
    {"two_marks", R"({"a":"\ufeff\ufeffx"})", "a", marked(marked("x"))},
    {"two_raw_marks", "{\"a\":\"" + marked(marked("x")) + "\"}", "a", marked(marked("x"))},
    {"escaped_key", R"({"\ufeffk":"v"})", marked("k"), "v"},
    {"raw_key", "{\"" + marked("k") + "\":\"v\"}", marked("k"), "v"},
    {"key_beside_its_plain_namesake", "{\"k\":\"plain\",\"" + marked("k") + "\":\"v\"}", marked("k"), "v"},
    {"mark_inside", "{\"a\":\"x" + marked("y") + "\"}", "a", "x" + marked("y")},
    {"document_opens_with_a_mark", marked("{\"a\":\"" + marked("x") + "\"}"), "a", marked("x")},
};

INSTANTIATE_TEST_SUITE_P(JsonNode, StringStartingWithMark, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// The mark that opens a document is skipped, as before; anywhere outside a
// string a mark is still no JSON.
TEST(JsonText, MarksOutsideStringsAreStillRefused)
{
    // The last text opens with two marks: one is skipped, the second is refused.
    for (const std::string& text : {std::string("{") + kMark + "\"a\":1}", std::string("{\"a\":1}") + kMark,
                                    std::string(kMark) + kMark + "{}"}) {
        QJsonParseError error;
        vek::parseJsonText(QByteArray::fromStdString(text), &error);
        EXPECT_NE(error.error, QJsonParseError::NoError) << text;
    }
}

TEST(JsonNode, MemberTextAndKeyListsSeeTheMark)
{
    J node = parsed("{\"\\ufeffkind\":\"\\ufeffx\"}");
    const QString text = J::memberText(node, marked("kind"));
    // The mark counts as a character of its own, so the text is the mark and x, and the plain kind
    // is a different key.
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text.at(0), QChar(0xFEFF));
    EXPECT_FALSE(node.hasOnlyKeys({QStringLiteral("kind")}));
    EXPECT_TRUE(node.hasOnlyKeys({QString(QChar(0xFEFF)) + QStringLiteral("kind")}));
}

struct DecodeCase {
    std::string bytes;
    QString expected;
};

TEST(Utf8Text, DecodesEveryCharacter)
{
    const QChar mark(0xFEFF);
    // A lone lead byte after the mark becomes one U+FFFD, without costing the mark.
    const DecodeCase cases[] = {
        {"", QString()},
        {"x", QStringLiteral("x")},
        {marked("x"), QString(mark) + QLatin1Char('x')},
        {kMark, QString(mark)},
        {marked(marked("")), QString(mark) + mark},
        {marked("\xC3"), QString(mark) + QChar(0xFFFD)},
        {"\xC3\x80", QString(QChar(0xC0))},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(vek::decodeUtf8(c.bytes), c.expected) << c.bytes;
}

}  // namespace
