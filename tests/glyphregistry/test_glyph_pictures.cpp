/*
 * Checks which SVG text is chosen for a glyph, its complexity score, the icon engine that draws
 * SVG bytes, and the drawings themselves. The choice is tested first with variants built here and
 * then with the embedded data, where a process-wide switch turns reviewed pictures on; it has to
 * be off again when the test ends. The drawing tests compare the embedded catalog with the source
 * files under resources/glyphs and render the pictures, so they need the source tree and the GUI
 * application.
 */
#include "gui_application.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_pictures.h"
#include "glyphregistry/svg_icon_engine.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>
#include <vector>

namespace {

// The two sample pictures differ in view box and path, so a comparison tells which one was chosen.
const QString kCatalogSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><path d=\"M10 10H90\" stroke=\"#255e89\"/></svg>";
const QString kReviewSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\"><path d=\"M8 8H56\" fill=\"none\" "
    "stroke=\"currentColor\" stroke-width=\"3\"/></svg>";

QJsonObject entryOf(const QString& key)
{
    // The picture is the same for any key; the key matters only for finding a variant.
    return QJsonObject{{"id", key}, {"svg", kCatalogSvg}};
}

QJsonObject testVariants()
{
    // Just the first variant can be used. The other three each fail in a different way and must
    // lead back to the catalog picture.
    return QJsonObject{
        {"term.clear", QJsonObject{{"a", "x"}, {"b", "y"}, {"review", kReviewSvg}}},
        {"net.send", QJsonObject{{"a", "x"}, {"b", "y"}}},
        {"term.size", QJsonObject{{"review", "<svg><path d="}}},
        {"key.flush", QJsonObject{{"review", 7}}},
    };
}

TEST(ReviewedGlyphSvgText, ReviewedPictureInTheThemeColourElseTheCatalogPicture)
{
    // QString::replace changes the string in place, so the light and dark expectations each start
    // from a fresh copy.
    QString lightReview = kReviewSvg;
    lightReview.replace("currentColor", "#255e89");
    QString darkReview = kReviewSvg;
    darkReview.replace("currentColor", "#e7edf7");
    const struct {
        const char* key;
        bool dark;
        QString expected;
    } cases[] = {
        {"term.clear", false, lightReview},
        {"term.clear", true, darkReview},
        {"io.read", false, kCatalogSvg},    // no variant
        {"net.send", false, kCatalogSvg},   // a variant without "review"
        {"term.size", false, kCatalogSvg},  // a "review" that does not parse
        {"key.flush", true, kCatalogSvg},   // a "review" that is not text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vek::reviewedGlyphSvgText(entryOf(c.key), c.dark, testVariants()), c.expected) << c.key;
    }
}

TEST(ReviewedGlyphSvgText, CurrentColorIsReplacedCaseSensitively)
{
    // Plants a lower-case "currentcolor" in an id. Replacing without regard to case would rewrite
    // the id along with the stroke.
    const QString review = QString(kReviewSvg).replace("<path ", "<path id=\"currentcolor\" ");
    const QJsonObject variants{{"term.clear", QJsonObject{{"review", review}}}};
    const QString svg = vek::reviewedGlyphSvgText(entryOf("term.clear"), false, variants);
    EXPECT_TRUE(svg.contains("id=\"currentcolor\"")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("stroke=\"#255e89\"")) << svg.toStdString();
}

TEST(ReviewedVariantsText, OnlyTheVariantsFileSchemaIsRead)
{
    const QJsonObject variants{{"term.clear", QJsonObject{{"review", kReviewSvg}}}};
    // Wraps the same variants in a file text with the given schema, so that the schema name alone
    // decides the result.
    const auto text = [&](const char* schema) {
        return QJsonDocument(QJsonObject{{"schema", schema}, {"variants", variants}}).toJson();
    };
    // The result is the inner "variants" object, without the wrapper. Unlike parseCatalogText,
    // this parser insists on the schema name: another version, a missing schema and cut-off text
    // all give an empty object.
    EXPECT_EQ(vek::parseReviewedVariantsText(text("vek.qov03.svg.v1")), variants);
    EXPECT_TRUE(vek::parseReviewedVariantsText(text("vek.qov03.svg.v2")).isEmpty());
    EXPECT_TRUE(vek::parseReviewedVariantsText(R"({"variants": {"term.clear": {}}})").isEmpty());
    EXPECT_TRUE(vek::parseReviewedVariantsText("{\"schema\": \"vek.qov03.svg.v1\", ").isEmpty());
}

TEST(GlyphSvgText, TheEmbeddedDataWithTheSwitchOffAndOn)
{
    const QJsonObject termClear = vek::catalogEntry("term.clear");
    const QJsonObject ioRead = vek::catalogEntry("io.read");
    ASSERT_FALSE(termClear.value("svg").toString().isEmpty());
    ASSERT_FALSE(ioRead.value("svg").toString().isEmpty());
    // Other tests rely on the switch being off, and so does the next check, which expects the
    // plain catalog picture.
    ASSERT_FALSE(vek::reviewedGlyphsEnabled());
    EXPECT_EQ(vek::glyphSvgText(termClear, false), termClear.value("svg").toString());

    // While the switch is on, results are only collected. A failing ASSERT leaves the test at
    // once, so a check placed here could leave the switch on for the tests that follow.
    vek::reviewedGlyphsEnabled() = true;
    const QString review = vek::loadReviewedVariants().value("term.clear").toObject().value("review").toString();
    const QString light = vek::glyphSvgText(termClear, false);
    const QString dark = vek::glyphSvgText(termClear, true);
    const QString read = vek::glyphSvgText(ioRead, false);
    vek::reviewedGlyphsEnabled() = false;

    ASSERT_TRUE(review.contains("currentColor"));
    EXPECT_EQ(light, QString(review).replace("currentColor", "#255e89"));
    EXPECT_EQ(dark, QString(review).replace("currentColor", "#e7edf7"));
    // io.read has no reviewed picture, so the switch makes no difference to it.
    EXPECT_EQ(read, ioRead.value("svg").toString());
}

TEST(ComplexityScore, ReviewOnlyForReviewedPicturesElseOriginalElseFifty)
{
    // A reviewed picture without a score of its own takes the original's, so flow.for gives 15
    // either way. Scores stored as text, as under "odd", are not converted and count as missing,
    // which gives 50.
    const QJsonObject scores{
        {"term.size", QJsonObject{{"original", 91.803}, {"review", 81.557}}},
        {"flow.for", QJsonObject{{"original", 15.0}}},
        {"odd", QJsonObject{{"original", "12"}, {"review", "3"}}},
    };
    const struct {
        const char* key;
        bool reviewed;
        double expected;
    } cases[] = {
        {"term.size", false, 91.803}, {"term.size", true, 81.557}, {"flow.for", true, 15.0},
        {"flow.for", false, 15.0},    {"data.matrix64", false, 50},  {"odd", true, 50},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(vek::complexityScore(scores, c.key, c.reviewed), c.expected) << c.key << " " << c.reviewed;
    }
    // A missing or unreadable file reads as an empty object.
    EXPECT_DOUBLE_EQ(vek::complexityScore(QJsonObject(), "term.size", false), 50);
}

TEST(GlyphComplexity, TheEmbeddedScores)
{
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("term.size", false), 91.803);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("term.size", true), 81.557);
    // Here the reviewed picture scores higher than the original, 95.984 against 91.967, while for
    // term.size it is lower; neither can be derived from the other.
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("key.getkey", false), 91.967);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("key.getkey", true), 95.984);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("flow.case", false), 0.574);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("flow.for", true), 15.0);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("data.matrix64", false), 50);
    EXPECT_DOUBLE_EQ(vek::glyphComplexity("expr.cols", true), 50);
    // A computed score, inside the range and not the fallback.
    const double computed = vek::glyphComplexity("op.find", false);
    EXPECT_GT(computed, 0);
    EXPECT_LT(computed, 100);
    EXPECT_NE(computed, 50);
}

// ---------------------------------------------------------------- icon engine

const QByteArray kLineSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
    "<path d=\"M4 32H60\" fill=\"none\" stroke=\"#255e89\" stroke-width=\"8\"/></svg>";

QImage pixmapImage(vek::VekSvgIconEngine& engine, QSize size = QSize(64, 64))
{
    // The platform chooses the pixmap's format. Converting to one fixed format makes pixel values
    // and whole images comparable.
    return engine.pixmap(size, QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(VekSvgIconEngine, PixmapDrawsTheGlyphOverTransparency)
{
    ensureGuiApplication();
    vek::VekSvgIconEngine engine(kLineSvg);
    const QImage image = pixmapImage(engine);
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(image.pixel(32, 32)), 255);
    EXPECT_EQ(QColor(image.pixel(32, 32)).name(), "#255e89");
    // The line is centred on y = 32 with a width of 8, so it covers y from 28 to 36. The points at
    // y = 10 and y = 54 lie clear above and below it, the other two in the corners.
    for (const QPoint undrawn : {QPoint(0, 0), QPoint(63, 63), QPoint(32, 10), QPoint(32, 54)}) {
        EXPECT_EQ(qAlpha(image.pixel(undrawn)), 0) << undrawn.x() << "," << undrawn.y();
    }
    // The drawing follows the requested size.
    const QImage large = pixmapImage(engine, QSize(128, 96));
    ASSERT_EQ(large.size(), QSize(128, 96));
    // The centre of a 128 by 96 image is on the line whether the drawing is stretched or keeps its
    // proportions.
    EXPECT_EQ(qAlpha(large.pixel(64, 48)), 255);
}

TEST(VekSvgIconEngine, BytesThatDoNotParseDrawNothing)
{
    ensureGuiApplication();
    for (const QByteArray& bytes : {QByteArray("not svg"), QByteArray(), QByteArray("<svg><path d=")}) {
        vek::VekSvgIconEngine engine(bytes);
        const QImage image = pixmapImage(engine);
        // Bad bytes still give a pixmap of the requested size, fully transparent and not null.
        ASSERT_EQ(image.size(), QSize(64, 64));
        int visible = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) visible += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(visible, 0) << bytes.toStdString();
    }
}

TEST(VekSvgIconEngine, EmptySizeGivesANullPixmap)
{
    ensureGuiApplication();
    vek::VekSvgIconEngine engine(kLineSvg);
    // A size with no area gives a null pixmap, in contrast to bad bytes, which give a blank one.
    EXPECT_TRUE(engine.pixmap(QSize(0, 64), QIcon::Normal, QIcon::Off).isNull());
    EXPECT_TRUE(engine.pixmap(QSize(-1, -1), QIcon::Normal, QIcon::Off).isNull());
}

TEST(VekSvgIconEngine, CloneCopiesTheBytesAndAnIconOwnsItsEngine)
{
    ensureGuiApplication();
    auto engine = std::make_unique<vek::VekSvgIconEngine>(kLineSvg);
    // clone returns a new engine that the caller must delete, hence the unique_ptr.
    std::unique_ptr<QIconEngine> copy(engine->clone());
    auto* clone = dynamic_cast<vek::VekSvgIconEngine*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->svg(), kLineSvg);
    const QImage original = pixmapImage(*engine);
    // The first engine is destroyed before the clone draws, so a clone that leaned on its data
    // would be caught.
    engine.reset();
    EXPECT_EQ(pixmapImage(*clone), original);

    // QIcon takes ownership of the engine, so nothing here deletes it. The copy below shares it
    // and must draw the same image.
    const QIcon icon(new vek::VekSvgIconEngine(kLineSvg));
    const QIcon shared = icon;
    EXPECT_EQ(shared.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32), original);
}

TEST(VekSvgIconEngine, WriteThenReadKeepsTheBytes)
{
    // Nothing is drawn in this test, so it runs without the GUI application.
    vek::VekSvgIconEngine written(kLineSvg);
    QByteArray stream;
    {
        QDataStream out(&stream, QIODevice::WriteOnly);
        ASSERT_TRUE(written.write(out));
    }
    // Starts with other bytes, so that equality afterwards can only come from the stream.
    vek::VekSvgIconEngine read(QByteArray("old"));
    QDataStream in(stream);
    ASSERT_TRUE(read.read(in));
    EXPECT_EQ(read.svg(), kLineSvg);
    // A truncated stream leaves the engine as it was.
    QDataStream truncated(stream.left(6));
    EXPECT_FALSE(read.read(truncated));
    EXPECT_EQ(read.svg(), kLineSvg);
}

// ---------------------------------------------------------------- the drawings

QDir glyphSourceDir(const char* folder)
{
    // The folder is found from the path this source was compiled under, so the tests must run
    // where that tree is still in place.
    return QDir(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../../resources/glyphs/" + folder);
}

QString fileText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, which then differs from the catalog's
    // picture and fails the comparison.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList colorTexts(const QString& svg)
{
    QStringList colors;
    auto match = QRegularExpression("#[0-9a-fA-F]{6}").globalMatch(svg);
    while (match.hasNext()) colors << match.next().captured();
    // Keeps the first occurrence, so index 0 is the first colour in the text. The comparison
    // respects case, so #255E89 and #255e89 stay two colours.
    colors.removeDuplicates();
    return colors;
}

// Each catalog picture as drawn at 32 px: where its strokes are.
QImage coverageAt32(const QString& svg)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without this the alpha values would be random where
    // nothing is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svg.toUtf8()).render(&painter);
    // Painting has to be finished before the image is handed on.
    painter.end();
    return image;
}

double coverageDifference(const QImage& a, const QImage& b)
{
    // A pixel that is opaque in one image and empty in the other adds 1, so the sum runs from 0 to
    // 1024. Only alpha is compared: the same shape in two colours gives 0. Both images must be 32
    // by 32.
    double sum = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) sum += qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) / 255.0;
    }
    return sum;
}

TEST(GlyphDrawings, CatalogPicturesKeepTheFrameAndStrokeRules)
{
    ensureGuiApplication();
    const QJsonArray glyphs = vek::catalogObject().value("glyphs").toArray();
    ASSERT_EQ(glyphs.size(), 128);
    for (const QJsonValue& element : glyphs) {
        const QString key = element.toObject().value("id").toString();
        const QString svg = element.toObject().value("svg").toString();
        // The embedded text must equal the source file apart from white space at the file's ends,
        // such as a final newline. Editing a drawing without regenerating the catalog fails here.
        EXPECT_EQ(svg, fileText(glyphSourceDir("svg").filePath(key + ".svg")).trimmed()) << key.toStdString();
        EXPECT_TRUE(QSvgRenderer(svg.toUtf8()).isValid()) << key.toStdString();
        EXPECT_TRUE(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">")) << key.toStdString();
        const QString width = key == "flow.case" ? "8" : "5";
        // value(0) gives empty text when the picture has no colour, so such a picture fails this
        // check instead of crashing the test.
        EXPECT_TRUE(svg.contains("fill=\"none\" stroke=\"" + colorTexts(svg).value(0) + "\" stroke-width=\"" + width
                        + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\""))
            << key.toStdString();
        // One stroke colour, lower case; only the progress bar has a second (fill) colour.
        QStringList expectedColors{colorTexts(svg).value(0).toLower()};
        if (key == "sys.progress") expectedColors << "#42bfa6";
        // The expected colour was put in lower case, so an upper-case code in the drawing fails.
        // So does any further colour.
        EXPECT_EQ(colorTexts(svg), expectedColors) << key.toStdString();
        const bool filled = key == "sys.progress" || key == "io.binary_read";
        // The pattern counts fills other than "none". io.binary_read may have one, but the colour
        // check above holds it to the stroke colour.
        EXPECT_EQ(svg.count(QRegularExpression("fill=\"(?!none)")) > 0, filled) << key.toStdString();
    }
}

TEST(GlyphDrawings, NoTwoCatalogPicturesLookAlike)
{
    ensureGuiApplication();
    std::vector<std::pair<QString, QImage>> drawn;
    for (const QJsonValue& element : vek::catalogObject().value("glyphs").toArray()) {
        const QJsonObject entry = element.toObject();
        drawn.emplace_back(entry.value("id").toString(), coverageAt32(entry.value("svg").toString()));
    }
    // At 32 px, 40 of the 1024 pixels is a difference the eye sees at once.
    constexpr double kMinimumDifference = 40;
    // Each pair is compared once: 128 pictures make 128 * 127 / 2 = 8128 comparisons. A new
    // drawing has to differ from every existing one.
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            // EXPECT lets the loop go on, so one run names every pair that is too similar.
            EXPECT_GT(coverageDifference(drawn[i].second, drawn[j].second), kMinimumDifference)
                << drawn[i].first.toStdString() << " and " << drawn[j].first.toStdString();
        }
    }
}

TEST(GlyphDrawings, ReviewedPicturesAreOnePathInCurrentColor)
{
    ensureGuiApplication();
    const QJsonObject variants = vek::loadReviewedVariants();
    QStringList reviewed;
    for (auto it = variants.begin(); it != variants.end(); ++it) {
        // Variants without a "review" member are legal and are left out of the count.
        if (it.value().toObject().contains("review")) reviewed << it.key();
    }
    EXPECT_EQ(reviewed.size(), 21);
    // Anchored at both ends, the pattern allows one path, the fixed stroke attributes and at most
    // one final newline. A second path or a colour code in place of "currentColor" does not match.
    const QRegularExpression shape("^<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\"><path d=\"[^\"]+\" "
                                   "fill=\"none\" stroke=\"currentColor\" stroke-width=\"3\" stroke-linecap=\"round\" "
                                   "stroke-linejoin=\"round\"/></svg>\n?$");
    for (const QString& key : reviewed) {
        const QString review = variants.value(key).toObject().value("review").toString();
        EXPECT_TRUE(shape.match(review).hasMatch()) << key.toStdString();
        // The picture is checked with a real colour filled in, as it is when used; replace works
        // on a copy, so review keeps its text.
        EXPECT_TRUE(QSvgRenderer(QString(review).replace("currentColor", "#255e89").toUtf8()).isValid()) << key.toStdString();
    }
}

} // namespace
