#include "libraries/text_operations.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

struct CsvCase {
    std::string text;
    Records records;
    std::string error;  // empty when the text parses into records
};

void expectCases(const std::vector<CsvCase>& cases)
{
    for (const CsvCase& c : cases) {
        Records records;
        const std::string error = vek_test::errorOf([&] { records = vek::library::csvParse(c.text); });
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(records, c.records) << c.text;
    }
}

using CsvParse = vek_test::UnderLocale;

TEST_P(CsvParse, ReadsRecordsFieldsAndQuotes)
{
    expectCases({
        {"a,b\r\nc,d\n", {{"a", "b"}, {"c", "d"}}, ""},
        {"a,\"x,\"\"y\"\"\"\n", {{"a", "x,\"y\""}}, ""},
        {"\"line\r\nbreak\",2.5\n", {{"line\r\nbreak", "2.5"}}, ""},
        {"\n", {{""}}, ""},
        {"", {}, ""},
        {"\xEF\xBB\xBF", {}, ""},
        {"\xEF\xBB\xBF" "a,b", {{"a", "b"}}, ""},
        {"\xEF\xBB", {{"\xEF\xBB"}}, ""},
        {"a,", {{"a", ""}}, ""},
        {"\"\"", {{""}}, ""},
        {"a\r\rb\n", {{"a"}, {""}, {"b"}}, ""},
        {" a ,b\xC3\xA9", {{" a ", "b\xC3\xA9"}}, ""},
    });
}

TEST_P(CsvParse, NamesTheRecordAndFieldOfAnError)
{
    expectCases({
        {"a,b\nc\n", {}, "CSV record 2, field 2: inconsistent field count"},
        {"a,b\nc,d,e\n", {}, "CSV record 2, field 4: inconsistent field count"},
        {"\"a\"b", {}, "CSV record 1, field 1: unexpected character after closing quote"},
        {"x,y\nz,\"w\" \n", {}, "CSV record 2, field 2: unexpected character after closing quote"},
        {"a\"b", {}, "CSV record 1, field 1: quote in unquoted field"},
        {" \"a\"", {}, "CSV record 1, field 1: quote in unquoted field"},
        {"x\n\"abc", {}, "CSV record 2, field 1: unterminated quoted field"},
        {"\"", {}, "CSV record 1, field 1: unterminated quoted field"},
    });
}

TEST_P(CsvParse, StopsAtTheColumnNodeAndTextLimits)
{
    vek::runtimeLimits().databaseColumns = 2;
    expectCases({
        {"a,b\n", {{"a", "b"}}, ""},
        {"a,b,c\n", {}, "CSV record 1, field 3: column limit exceeded"},
        {"a,b,", {}, "CSV record 1, field 3: column limit exceeded"},
    });
    vek::runtimeLimits().containerNodes = 4;  // the result, two fields and their record
    expectCases({
        {"a,b\n", {{"a", "b"}}, ""},
        {"a\nb\n", {}, "CSV record 2, field 2: container limit exceeded"},
    });
    vek::runtimeLimits().containerNodes = 3;
    expectCases({{"a,b\n", {}, "CSV record 1, field 3: container limit exceeded"}});
    vek::runtimeLimits().containerNodes = 100;
    vek::runtimeLimits().textBytes = 3;
    expectCases({
        {"a,b", {{"a", "b"}}, ""},
        {"a,bc", {}, "CSV text limit exceeded"},
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, CsvParse, testing::ValuesIn(vek_test::kTestLocales), vek_test::localeName);

}  // namespace
