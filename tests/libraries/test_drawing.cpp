#include "libraries/drawing.h"

#include "core/expression_check_support.h"
#include "statement_test_run.h"
#include "text_test_support.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::J;
using vek::Value;
using vek::library::GrayImage;
using vek_test::cellsOf;
using vek_test::int64Matrix;
using vek_test::StatementRun;
using Picture = std::vector<std::string>;
using TextRaster = decltype(vek::library::FileServices::textRaster);

// A statement on the variable "s" with its operands as expression texts.
J drawStatement(const std::string& kind, const std::vector<std::string>& args)
{
    std::vector<J> operands;
    for (const std::string& arg : args) operands.push_back(parse(arg));
    return object({{"kind", str(kind)}, {"id", str("draw")}, {"target", parse("s")}, {"args", array(operands)}});
}

Value blank(std::size_t width, std::size_t height, std::int64_t fill = 0)
{
    return int64Matrix(std::vector<std::vector<std::int64_t>>(height, std::vector<std::int64_t>(width, fill)));
}

// '.' for 0, '#' for 255, a digit for 1 to 9, '?' for anything else.
Picture pictureOf(const Value& surface)
{
    Picture rows;
    for (const std::vector<std::int64_t>& cells : cellsOf(surface)) {
        std::string row;
        for (const std::int64_t cell : cells) {
            if (cell == 0)
                row += '.';
            else if (cell == 255)
                row += '#';
            else
                row += cell > 0 && cell < 10 ? static_cast<char>('0' + cell) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The picture left by drawing on a blank surface, or the run error's message as its only row.
Picture drawn(Value surface, const std::string& kind, const std::vector<std::string>& args,
              const TextRaster& raster = nullptr)
{
    StatementRun run;
    run.set("s", std::move(surface));
    const std::string error =
        vek_test::errorOf([&] { vek::library::executeDraw(drawStatement(kind, args), run.callbacks, raster); });
    if (!error.empty()) return {error};
    return pictureOf(run["s"]);
}

TEST(Drawing, ShapesSetExactlyTheirCells)
{
    struct Case {
        const char* kind;
        std::vector<std::string> args;
        std::size_t width;
        std::size_t height;
        Picture expected;
    };
    const std::vector<Case> cases = {
        {"draw.point", {"3", "2", "255"}, 4, 3, {"....", "....", "...#"}},
        {"draw.line", {"0", "0", "3", "2", "255"}, 4, 3, {"#...", ".##.", "...#"}},
        {"draw.line", {"3", "2", "0", "0", "255"}, 4, 3, {"#...", ".##.", "...#"}},
        {"draw.line", {"2", "1", "2", "1", "255"}, 4, 3, {"....", "..#.", "...."}},
        {"draw.line", {"0", "0", "1", "2", "255"}, 4, 3, {"#...", ".#..", ".#.."}},
        {"draw.line", {"0", "0", "2", "1", "255"}, 4, 3, {"#...", ".##.", "...."}},
        {"draw.line", {"1", "0", "3", "7", "255"}, 4, 8,
         {".#..", ".#..", "..#.", "..#.", "..#.", "..#.", "...#", "...#"}},
        {"draw.rect", {"0", "0", "3", "2", "255"}, 4, 3, {"####", "#..#", "####"}},
        {"draw.rect", {"3", "2", "1", "0", "255"}, 4, 3, {".###", ".#.#", ".###"}},
        {"draw.circle", {"1", "1", "0", "255"}, 4, 3, {"....", ".#..", "...."}},
        {"draw.circle", {"1", "1", "1", "255"}, 4, 3, {".#..", "#.#.", ".#.."}},
        {"draw.circle", {"1", "1", "4", "255"}, 4, 3, {"....", "....", "...."}},
        {"draw.circle", {"3", "3", "3", "255"}, 8, 8,
         {"..###...", ".#...#..", "#.....#.", "#.....#.", "#.....#.", ".#...#..", "..###...", "........"}},
        {"draw.circle", {"6", "6", "6", "255"}, 13, 13,
         {"....#####....", "...#.....#...", "..#.......#..", ".#.........#.", "#...........#", "#...........#",
          "#...........#", "#...........#", "#...........#", ".#.........#.", "..#.......#..", "...#.....#...",
          "....#####...."}},
        {"draw.clear", {"7"}, 4, 3, {"7777", "7777", "7777"}},
    };
    for (const Case& c : cases) {
        std::string label = c.kind;
        for (const std::string& arg : c.args) label += " " + arg;
        EXPECT_EQ(drawn(blank(c.width, c.height), c.kind, c.args), c.expected) << label;
    }
}

TEST(Drawing, RefusalsComeBeforeAnyCellIsWritten)
{
    struct Case {
        Value surface;
        const char* kind;
        std::vector<std::string> args;
        std::string message;
    };
    const Value floats = int64Matrix({{1, 2}}, "float64[][]");
    const std::vector<Case> cases = {
        {blank(4, 3), "draw.point", {"4", "0", "9"}, "Drawing coordinate outside surface"},
        {blank(4, 3), "draw.point", {"0", "-1", "9"}, "Drawing coordinate outside surface"},
        {blank(4, 3), "draw.line", {"0", "0", "4", "2", "9"}, "Drawing endpoint outside surface"},
        {blank(4, 3), "draw.rect", {"0", "0", "3", "3", "9"}, "Drawing endpoint outside surface"},
        {blank(4, 3), "draw.circle", {"1", "1", "5", "9"}, "Drawing radius outside limit"},
        {blank(4, 3), "draw.circle", {"1", "1", "-1", "9"}, "Drawing radius outside limit"},
        {blank(4, 3), "draw.circle", {"4", "1", "1", "9"}, "Drawing coordinate outside surface"},
        {blank(4, 3), "draw.point", {"0", "0"}, "Wrong drawing operand count"},
        {blank(4, 3), "draw.clear", {"1", "9"}, "Wrong drawing operand count"},
        {floats, "draw.clear", {"256"}, "Drawing intensity outside 0..255"},
        {floats, "draw.point", {"0", "0", "-1"}, "Drawing intensity outside 0..255"},
        {floats, "draw.clear", {"255"}, "Drawing requires int64 matrix"},
        {int64Matrix({}), "draw.clear", {"0"}, vek::library::imageLimitMessage(0, 0)},
        {int64Matrix({{}, {}}), "draw.clear", {"0"}, vek::library::imageLimitMessage(0, 2)},
        {int64Matrix({{1, 2, 3, 4}, {1, 2, 3}}), "draw.clear", {"0"}, "Nonrectangular drawing surface"},
        {blank(4, 3), "draw.text", {"4", "0", "\"L\"", "1", "9"}, "Text origin outside surface"},
        {blank(4, 3), "draw.text", {"0", "0", "\"L\"", "0", "9"}, "Text scale outside 1..16"},
        {blank(4, 3), "draw.text", {"0", "0", "\"L\"", "17", "9"}, "Text scale outside 1..16"},
    };
    for (const Case& c : cases) {
        const Picture before = pictureOf(c.surface);
        StatementRun run;
        run.set("s", c.surface);
        const J statement = drawStatement(c.kind, c.args);
        EXPECT_EQ(vek_test::errorOf([&] { vek::library::executeDraw(statement, run.callbacks, nullptr); }),
                  c.message)
            << c.kind << " " << c.args.front();
        EXPECT_EQ(pictureOf(run["s"]), before) << c.message;
    }

    StatementRun run;
    run.set("s", blank(4, 3));
    run.readOnly.insert("s");
    EXPECT_EQ(vek_test::errorOf([&] {
                  vek::library::executeDraw(drawStatement("draw.clear", {"1"}), run.callbacks, nullptr);
              }),
              "Read-only drawing target");
    EXPECT_TRUE(run.evaluated.empty());
}

TEST(Drawing, DrawingOnACopyLeavesTheOriginalUnchanged)
{
    StatementRun run;
    run.set("s", blank(4, 3));
    const Value original = run["s"];
    vek::library::executeDraw(drawStatement("draw.rect", {"0", "0", "3", "2", "255"}), run.callbacks, nullptr);
    EXPECT_EQ(pictureOf(original), (Picture{"....", "....", "...."}));
    EXPECT_EQ(pictureOf(run["s"]), (Picture{"####", "#..#", "####"}));
}

TEST(DrawingText, BuiltInFontDrawsTheLetterLAtEveryScale)
{
    EXPECT_EQ(drawn(blank(8, 12), "draw.text", {"0", "0", "\"L\"", "1", "255"}),
              (Picture{"........", "........", ".#......", ".#......", ".#......", ".#......", ".#......",
                       ".#......", ".#......", ".#####..", "........", "........"}));

    Picture scaled(24, std::string(16, '.'));
    for (int row = 4; row < 20; ++row) scaled[row].replace(2, 2, "##");
    for (int row = 18; row < 20; ++row) scaled[row].replace(2, 10, std::string(10, '#'));
    EXPECT_EQ(drawn(blank(16, 24), "draw.text", {"0", "0", "\"L\"", "2", "255"}), scaled);
}

TEST(DrawingText, BuiltInFontBreaksLinesClipsAndReplacesUnknownBytes)
{
    const Picture letterL = drawn(blank(8, 12), "draw.text", {"0", "0", "\"L\"", "1", "9"});
    Picture twoLines = letterL;
    twoLines.insert(twoLines.end(), letterL.begin(), letterL.end());
    EXPECT_EQ(drawn(blank(8, 24), "draw.text", {"0", "0", "\"L\\nL\"", "1", "9"}), twoLines);

    // The second L starts right of the surface and is skipped; nothing wraps to the next line.
    EXPECT_EQ(drawn(blank(8, 24), "draw.text", {"0", "0", "\"LL\"", "1", "9"}),
              drawn(blank(8, 24), "draw.text", {"0", "0", "\"L\"", "1", "9"}));
    // Each byte of a UTF-8 letter outside 32..126 draws as "?".
    EXPECT_EQ(drawn(blank(16, 12), "draw.text", {"0", "0", "\"\xC3\xA9\"", "1", "9"}),
              drawn(blank(16, 12), "draw.text", {"0", "0", "\"??\"", "1", "9"}));
    // A glyph drawn at an offset is the same glyph, moved.
    const Picture moved = drawn(blank(9, 13), "draw.text", {"1", "1", "\"L\"", "1", "9"});
    for (std::size_t row = 0; row < 12; ++row) EXPECT_EQ(moved[row + 1].substr(1), letterL[row]) << row;
}

TEST(DrawingText, EveryPrintableGlyphIsDistinctAndOnlySpaceIsBlank)
{
    std::set<Picture> seen;
    for (char letter = 32; letter < 127; ++letter) {
        const std::string text = letter == '"' || letter == '\\' ? std::string("\\") + letter : std::string(1, letter);
        const Picture glyph = drawn(blank(8, 12), "draw.text", {"0", "0", "\"" + text + "\"", "1", "9"});
        EXPECT_EQ(glyph == pictureOf(blank(8, 12)), letter == ' ') << letter;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << letter << " repeats another";
    }
}

TEST(DrawingText, RasterCoverageBlendsOverTheOldCells)
{
    std::vector<std::string> calls;
    const TextRaster raster = [&](const std::string& text, std::int64_t scale, std::uint64_t maxWidth,
                                  std::uint64_t maxHeight) {
        calls.push_back(text + " " + std::to_string(scale) + " " + std::to_string(maxWidth) + "x" +
                        std::to_string(maxHeight));
        return GrayImage{3, 2, {255, 0, 128, 128, 1, 255}};
    };
    StatementRun run;
    run.set("s", int64Matrix({{5, 5, 5, 5}, {5, 300, 300, 300}, {5, 5, -4, 5}}));
    vek::library::executeDraw(drawStatement("draw.text", {"1", "1", "\"Hi\"", "3", "0"}), run.callbacks, raster);
    EXPECT_EQ(calls, (std::vector<std::string>{"Hi 3 3x2"}));
    // ((255 - a) * old + a * intensity + 127) / 255, old clamped to 0..255.
    EXPECT_EQ(cellsOf(run["s"]), (std::vector<std::vector<std::int64_t>>{
                                     {5, 5, 5, 5}, {5, 0, 300, 127}, {5, 2, 0, 0}}));

    run.set("s", blank(4, 3, 100));
    vek::library::executeDraw(drawStatement("draw.text", {"0", "0", "\"x\"", "1", "200"}), run.callbacks, raster);
    EXPECT_EQ(cellsOf(run["s"]),
              (std::vector<std::vector<std::int64_t>>{
                  {200, 100, 150, 100}, {150, 100, 200, 100}, {100, 100, 100, 100}}));

    // 127 / 255 rounds down: the + 127 is a rounding to nearest, not a ceiling.
    const TextRaster faint = [](const std::string&, std::int64_t, std::uint64_t, std::uint64_t) {
        return GrayImage{1, 1, {1}};
    };
    run.set("s", blank(1, 1));
    vek::library::executeDraw(drawStatement("draw.text", {"0", "0", "\"x\"", "1", "127"}), run.callbacks, faint);
    EXPECT_EQ(cellsOf(run["s"]), (std::vector<std::vector<std::int64_t>>{{0}}));
}

TEST(DrawingText, RasterFailuresAreReportedAtTheStatement)
{
    const std::vector<std::pair<GrayImage, std::string>> rasters = {
        {GrayImage{3, 1, {1, 1, 1}}, "Invalid text raster"},       // wider than the room right of x
        {GrayImage{1, 3, {1, 1, 1}}, "Invalid text raster"},       // higher than the room below y
        {GrayImage{2, 2, {1, 1, 1}}, "Invalid text raster"},       // pixel count is not width x height
        {GrayImage{2, 2, {0, 0, 0, 0}}, ""},                       // the whole room, no ink
        {GrayImage{0, 0, {}}, ""},
    };
    for (const auto& [image, message] : rasters) {
        StatementRun run;
        run.set("s", blank(4, 3, 7));
        const GrayImage result = image;
        const TextRaster raster = [&](const std::string&, std::int64_t, std::uint64_t, std::uint64_t) {
            return result;
        };
        EXPECT_EQ(vek_test::errorOf([&] {
                      vek::library::executeDraw(drawStatement("draw.text", {"2", "1", "\"a\"", "1", "9"}),
                                                run.callbacks, raster);
                  }),
                  message)
            << image.width << "x" << image.height;
        EXPECT_EQ(cellsOf(run["s"]), cellsOf(blank(4, 3, 7)));
    }

    StatementRun run;
    run.set("s", blank(4, 3));
    const TextRaster failing = [&](const std::string&, std::int64_t, std::uint64_t, std::uint64_t) -> GrayImage {
        throw std::runtime_error("Text raster allocation failed");
    };
    try {
        vek::library::executeDraw(drawStatement("draw.text", {"0", "0", "\"a\"", "1", "9"}), run.callbacks, failing);
        FAIL() << "the raster failure was swallowed";
    } catch (const vek::RuntimeError&) {
        FAIL() << "the raster failure was turned into a run error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Text raster allocation failed");
    }
    EXPECT_EQ(run.located, "draw");
}

using ImageLimits = vek_test::LimitsTest;

TEST_F(ImageLimits, CountCellsRowsAndRootWithoutOverflow)
{
    vek::runtimeLimits().containerNodes = 10;
    vek::runtimeLimits().imagePixels = 100;
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    const std::vector<std::tuple<std::uint64_t, std::uint64_t, bool>> cases = {
        {2, 3, true},  {3, 3, false}, {0, 5, false}, {5, 0, false},     {1, 4, true},     {1, 5, false},
        {8, 1, true},  {9, 1, false}, {kHuge, 1, false}, {1, kHuge, false}, {kHuge, kHuge, false},
    };
    for (const auto& [width, height, fits] : cases)
        EXPECT_EQ(vek::library::imageFitsLimits(width, height), fits) << width << " x " << height;

    vek::runtimeLimits().imagePixels = 5;
    EXPECT_FALSE(vek::library::imageFitsLimits(2, 3));
    EXPECT_TRUE(vek::library::imageFitsLimits(5, 1));
    EXPECT_EQ(vek::library::imageLimitMessage(7, 0),
              "Image dimensions/limit: requested 7 x 0; maximum pixels=5, maximum matrix nodes=10 "
              "(includes rows and root)");
}

TEST(Drawing, KindsAndOperandCounts)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"draw.clear", 1}, {"draw.point", 3}, {"draw.line", 5}, {"draw.rect", 5},
        {"draw.circle", 4}, {"draw.text", 5}, {"draw.Point", 5}, {"", 5},
    };
    for (const auto& [kind, count] : cases) {
        EXPECT_EQ(vek::library::drawOperandCount(kind), count) << kind;
        EXPECT_EQ(vek::library::isDrawKind(kind), kind.find("draw.") == 0 && kind != "draw.Point") << kind;
    }
}

TEST(DrawingValidation, ReportsTargetEffectArityAndOperandsInOrder)
{
    struct Case {
        const char* kind;
        const char* target;
        std::vector<std::string> args;
        bool inBranch;
        Findings expected;
    };
    const Finding readOnly = {"E_READONLY", "Drawing target not writable"};
    const Finding inBranch = {"E_EFFECT", "Drawing not allowed in concurrent branches"};
    const Finding arity = {"E_ARITY", "Wrong drawing operand count"};
    const std::vector<Case> cases = {
        {"draw.text", "s", {"0", "0", "\"a\"", "1", "255"}, false, {}},
        {"draw.circle", "s", {"1", "2", "3", "4"}, false, {}},
        {"draw.clear", "f", {"0"}, false, {typeError("Expected int64[][], got float64[][]")}},
        {"draw.clear", "r", {"0"}, false, {readOnly}},
        {"draw.clear", "s", {"0"}, true, {inBranch}},
        {"draw.line", "s", {"0", "0", "1", "1"}, false, {arity}},
        {"draw.text", "s", {"0", "0", "5", "1", "255"}, false, {typeError("Expected string, got int64")}},
        {"draw.point", "s", {"0", "\"a\"", "1.5"}, false,
         {typeError("Expected int64, got string"), typeError("Expected int64, got float64")}},
        {"draw.point", "rf", {"0"}, true,
         {typeError("Expected int64[][], got float64[][]"), readOnly, inBranch, arity}},
    };
    for (const Case& c : cases) {
        vek::CheckContext context(vek::library::libraryRules());
        context.scopes.push_back({
            {"s", scopeEntry("int64[][]")},
            {"r", scopeEntry("int64[][]", false)},
            {"f", scopeEntry("float64[][]")},
            {"rf", scopeEntry("float64[][]", false)},
        });
        context.concurrentDepth = c.inBranch ? 1 : 0;
        J statement = drawStatement(c.kind, c.args);
        statement.memberRef("target") = parse(c.target);
        vek::library::checkDraw(context, statement);
        EXPECT_EQ(findingsOf(context), c.expected) << c.kind << " " << c.target;
    }
}

}  // namespace
