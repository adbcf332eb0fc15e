/*
 * Checks how process-wide limits are loaded from INI settings, how an execution step budget is
 * chosen, which matrix shapes fit, and how many bytes a value is estimated to hold. The limits
 * live in one mutable record that the functions under test read, so the fixture's tests write
 * settings or fields first, then call, then compare. The memory estimates need no settings and run
 * without the fixture.
 */
#include "values/runtime_limits.h"

#include "core/json_node.h"
#include "values/numeric_buffer.h"
#include "values/value.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vek::RuntimeLimits;
using vek::Value;

// Settings read from an INI file with the given text; restores the
// process-wide limits after each test.
class RuntimeLimitsTest : public ::testing::Test {
protected:
    void TearDown() override { vek::runtimeLimits() = saved_; }

    // The counter gives every call a path of its own, so no settings object sees text written for
    // an earlier case. The returned reference lasts until the next call, which replaces the object
    // behind it.
    QSettings& settingsWith(const std::string& ini)
    {
        const QString path = folder_.filePath(QString("settings%1.ini").arg(++files_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini.c_str());
        // Closing flushes the buffered text to disk before QSettings reads the file.
        file.close();
        settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
        return *settings_;
    }

    // Loads the INI text over a record that differs from the defaults everywhere.
    RuntimeLimits loaded(const std::string& ini)
    {
        // A field that loading fails to assign would still hold 7 and so show up as neither its
        // default nor its configured value.
        for (int i = 0; i < 11; ++i) vek::runtimeLimits().field(i) = 7;
        vek::loadRuntimeLimits(settingsWith(ini));
        return vek::runtimeLimits();
    }

private:
    // Copied while the fixture is constructed, before a test body can change the shared record.
    RuntimeLimits saved_ = vek::runtimeLimits();
    QTemporaryDir folder_;
    int files_ = 0;
    std::unique_ptr<QSettings> settings_;
};

void expectSameLimits(const RuntimeLimits& actual, const RuntimeLimits& expected, const std::string& label)
{
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(actual.field(i), expected.field(i)) << label << ": " << vek::runtimeLimitTable()[i].key;
    }
}

// Text that does not parse gives an empty object, so a mistyped case would act like {} rather than
// fail here.
vek::J document(const char* json)
{
    return vek::readJson(QJsonDocument::fromJson(json).object());
}

TEST_F(RuntimeLimitsTest, EveryKeyReachesItsOwnFieldUpToItsMaximum)
{
    const auto& table = vek::runtimeLimitTable();
    std::string atMaximum = "[limits]\n";
    std::string aboveMaximum = "[limits]\n";
    for (const auto& row : table) {
        atMaximum += std::string(row.key) + "=" + std::to_string(row.maximum) + "\n";
        // Widened to 64 bits before adding, so the sum cannot wrap; 4096 becomes 4097.
        aboveMaximum += std::string(row.key) + "=" + std::to_string(std::uint64_t{row.maximum} + 1) + "\n";
    }
    // The maxima must also be consistent with one another, since an inconsistent set would come
    // back as defaults.
    const RuntimeLimits maxima = loaded(atMaximum);
    EXPECT_EQ(maxima.databaseRows, 10000000u);
    EXPECT_EQ(maxima.directoryEntries, 10000000u);
    EXPECT_EQ(maxima.databaseFieldBytes, 16777216u);
    EXPECT_EQ(maxima.databaseColumns, 4096u);
    EXPECT_EQ(maxima.containerNodes, 250000000u);
    EXPECT_EQ(maxima.imagePixels, 200000000u);
    EXPECT_EQ(maxima.textBytes, 1073741824u);
    EXPECT_EQ(maxima.scientificValues, 200000000u);
    EXPECT_EQ(maxima.scientificTotal, 400000000u);
    EXPECT_EQ(maxima.scientificFrames, 1024u);
    EXPECT_EQ(maxima.inputEchoBytes, 64000000u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(table[i].fieldIndex, i);

    // A value one past its maximum is dropped in favour of the default, not clamped to the
    // maximum.
    expectSameLimits(loaded(aboveMaximum), RuntimeLimits{}, "above maximum");
    expectSameLimits(loaded(""), RuntimeLimits{}, "no settings");
}

TEST_F(RuntimeLimitsTest, AnUnusableSettingKeepsOnlyItsOwnDefault)
{
    RuntimeLimits expected;
    expected.databaseColumns = 200;
    // 2000000000 is a readable number but exceeds the textBytes maximum of 1073741824. QSettings
    // splits an unquoted 1,000 at the comma into a list.
    for (const char* text : {"0", "-5", "word", "2000000000", "1,000", ""}) {
        const RuntimeLimits limits = loaded(std::string("[limits]\ndatabaseColumns=200\ntextBytes=") + text + "\n");
        expectSameLimits(limits, expected, text);
    }
}

TEST_F(RuntimeLimitsTest, AnInconsistentSetFallsBackToAllDefaults)
{
    // Each value is within its own key's maximum, so a rejection comes from the combination:
    // directoryEntries=2000000 fails alone but passes once databaseRows is raised to match.
    const struct {
        std::string ini;
        bool consistent;
    } cases[] = {
        {"imagePixels=30000000\n", false},
        {"scientificTotal=20000000\n", false},
        {"directoryEntries=2000000\n", false},
        {"directoryEntries=2000000\ndatabaseRows=2000000\n", true},
        {"imagePixels=25000000\nscientificValues=50000000\n", true},
    };
    for (const auto& c : cases) {
        // inputEchoBytes=5 is valid in itself and shows that a fallback also discards the good
        // settings.
        const RuntimeLimits limits = loaded("[limits]\ninputEchoBytes=5\n" + c.ini);
        EXPECT_EQ(limits.inputEchoBytes, c.consistent ? 5u : 2000000u) << c.ini;
        EXPECT_EQ(limits.isConsistent(), true) << c.ini;
        if (!c.consistent) expectSameLimits(limits, RuntimeLimits{}, c.ini);
    }
    EXPECT_EQ(vek::textBytesLimit(), 268435456u);
}

TEST_F(RuntimeLimitsTest, BudgetComesFromTheDocumentThenTheSetting)
{
    // A document value counts from 1 to 100000 million, also as a numeric string; otherwise the
    // setting decides. An absent setting gives 2 million steps, an unusable one 1 million, and
    // 250000 is clamped to 100000 million.
    const struct {
        const char* json;
        std::string ini;
        std::int64_t steps;
    } cases[] = {
        {R"({"budget_unlimited": true, "budget_millions": 5})", "", vek::kUnlimitedBudget},
        {R"({"budget_millions": 5})", "executionBudgetMillions=9\n", 5000000},
        {R"({"budget_millions": "7"})", "", 7000000},
        {R"({"budget_millions": 100000})", "", 100000000000},
        {R"({"budget_unlimited": false, "budget_millions": 3})", "", 3000000},
        {R"({"budget_unlimited": "true"})", "", 2000000},
        {R"({"budget_millions": 0})", "executionBudgetMillions=9\n", 9000000},
        {R"({"budget_millions": 100001})", "executionBudgetMillions=9\n", 9000000},
        {R"({"budget_millions": "word"})", "executionBudgetMillions=9\n", 9000000},
        {R"({"budget_millions": 2.5})", "executionBudgetMillions=9\n", 9000000},
        {R"({"budget_millions": true})", "executionBudgetMillions=9\n", 9000000},
        {R"({})", "", 2000000},
        {R"({})", "executionBudgetMillions=0\n", 1000000},
        {R"({})", "executionBudgetMillions=-4\n", 1000000},
        {R"({})", "executionBudgetMillions=word\n", 1000000},
        {R"({})", "executionBudgetMillions=250000\n", 100000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::executionBudgetSteps(document(c.json), settingsWith(c.ini)), c.steps) << c.json << " " << c.ini;
    }
}

TEST_F(RuntimeLimitsTest, NativeShapesFitNodesAndTheBufferBudget)
{
    // With 25000000 nodes allowed, 4097 x 4096 needs only 1 + 4097 + 16781312 = 16785410, so it is
    // the buffer budget that refuses it. The rows with 10 nodes test the node limit instead: 9 x 1
    // needs 1 + 9 + 9 = 19.
    const struct {
        std::uint64_t containerNodes, rows, columns;
        bool fits;
    } cases[] = {
        {25000000, 0, 5, false},
        {25000000, 5, 0, false},
        {25000000, 4096, 4096, true},
        {25000000, 4097, 4096, false},
        {25000000, 1, 16777216, true},
        {25000000, 1, 16777217, false},
        {10, 3, 2, true},  // 1 + 3 + 6 = 10 nodes
        {10, 3, 3, false},
        {10, 9, 1, false},
        {10, 10, 1, false},
    };
    for (const auto& c : cases) {
        vek::runtimeLimits().containerNodes = c.containerNodes;
        EXPECT_EQ(vek::nativeShapeFits(c.rows, c.columns), c.fits) << c.rows << " x " << c.columns;
    }
}

TEST(MemoryEstimate, CountsRecordsCapacityAndBuffers)
{
    EXPECT_EQ(vek::memoryEstimate(vek::makeInt64Value(1)), 128u);

    Value flat;
    flat.type = "float64[]";
    flat.setElements(std::vector<Value>(3));
    // The record and three full element records: 128 + 3 x 128 = 512.
    EXPECT_EQ(vek::memoryEstimate(flat), 512u);

    std::vector<Value> spare;
    // Reserved but unused slots are charged too, so one element in a capacity of 8 costs 128 +
    // 1024 = 1152. Moving the vector in keeps that capacity, which a copy need not do.
    spare.reserve(8);
    spare.push_back(vek::makeInt64Value(1));
    Value roomy;
    roomy.type = "list<int64>";
    roomy.setElements(std::move(spare));
    EXPECT_EQ(vek::memoryEstimate(roomy), 128u + 8u * 128u);

    // An int64[] or float64[] array held as numbers costs its record and 8 bytes a number.
    Value numbers;
    numbers.type = "int64[]";
    numbers.setElements({vek::makeInt64Value(1), vek::makeInt64Value(2), vek::makeInt64Value(3)});
    ASSERT_TRUE(numbers.holdsNumbers());
    EXPECT_EQ(vek::memoryEstimate(numbers), 128u + 3u * 8u);

    Value nested;
    nested.type = "int64[][]";
    nested.setElements({flat, vek::makeInt64Value(2)});
    // 128 + 2 x 128 for the outer record, plus what the first row holds beyond its own record.
    EXPECT_EQ(vek::memoryEstimate(nested), 128u + 256u + 384u);

    // Six numbers of 8 bytes each make the 48.
    EXPECT_EQ(vek::memoryEstimate(vek::makeMatrix64(2, 3, 0.0)), 128u + 48u);

    // A record (a database row) costs what the same elements in an exactly sized vector do.
    Value record;
    Value* fields = record.makeRecord(2);
    fields[0] = flat;
    fields[1] = vek::makeInt64Value(5);
    Value sameAsVector;
    sameAsVector.setElements({flat, vek::makeInt64Value(5)});
    EXPECT_EQ(vek::memoryEstimate(record), vek::memoryEstimate(sameAsVector));
    // The 384 is what flat holds beyond its own record, 512 - 128; its record is already among the
    // two in 256.
    EXPECT_EQ(vek::memoryEstimate(record), 128u + 256u + 384u);
    EXPECT_TRUE(record.holdsRecord());
}

}  // namespace
