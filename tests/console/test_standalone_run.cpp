/*
 * Checks how the start size of a standalone console is chosen, with a table of cases run through
 * one parameterised test. Each case builds a document root from JSON text and a settings file of
 * its own, and compares the result with the expected size. A document that gives both width and
 * height decides by itself; otherwise the preferred size counts, and without one there is no size
 * at all.
 */
#include "console/standalone_run.h"

#include "console/console_settings.h"
#include "core/json_node.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace vek {
namespace {

struct SizeCase {
    const char* name;
    const char* sizeMembers;  // JSON members of the document root
    std::optional<QSize> preferred;
    std::optional<QSize> expected;
};

class StandaloneConsoleSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StandaloneConsoleSize, DocumentSizeThenPreferredSize)
{
    const SizeCase& c = GetParam();
    // The comma is added only when the case has members, since JSON allows none before the closing
    // brace.
    const QByteArray text = QByteArray("{\"schema\": \"vek.ast\"") + (*c.sizeMembers ? ", " : "") + c.sizeMembers + "}";
    const J root = readJson(QJsonValue(QJsonDocument::fromJson(text).object()));
    QTemporaryDir folder;
    QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
    if (c.preferred) {
        settings.setValue(kConsolePreferredWidthKey, c.preferred->width());
        // A height of 0 in the table means that its key is left out, which is how the missing
        // height gets tested.
        if (c.preferred->height() != 0)
            settings.setValue(kConsolePreferredHeightKey, c.preferred->height());
    }
    EXPECT_EQ(standaloneConsoleSize(root, settings), c.expected);
}

// Document sizes are clamped to 320..7680 by 240..4320. A value that is no integer reads as 0 and
// so ends at the lower bound: 800.5 by 600 gives 320 by 600.
const SizeCase kSizeCases[] = {
    {"clamped_into_range", R"("console_width": 100, "console_height": 9000)", QSize(900, 700), QSize(320, 4320)},
    {"upper_width_and_lower_height", R"("console_width": 9000, "console_height": 10)", {}, QSize(7680, 240)},
    {"texts_are_read_as_integers", R"("console_width": "1024", "console_height": "768")", {}, QSize(1024, 768)},
    {"a_fraction_is_no_integer", R"("console_width": 800.5, "console_height": 600)", {}, QSize(320, 600)},
    {"other_types_read_as_zero", R"("console_width": true, "console_height": [600])", {}, QSize(320, 240)},
    {"width_alone_gives_the_preferred_size", R"("console_width": 1000)", QSize(900, 700), QSize(900, 700)},
    {"preferred_size_is_not_clamped", "", QSize(100, 50), QSize(100, 50)},
    {"a_missing_preferred_height_reads_zero", "", QSize(900, 0), QSize(900, 0)},
    {"nothing_keeps_the_restored_size", R"("console_height": 600)", {}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, StandaloneConsoleSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vek
