/*
 * Checks the HTML reading of a glyph entry in English and Italian, the glyph keys of operator
 * tokens, and the picture that sets an icon on a background colour. The HTML tests parse a JSON
 * text into an entry and compare the markup, as a whole for English and in parts for Italian. Only
 * the picture test needs the GUI application.
 */
#include "gui_application.h"

#include "glyphregistry/glyph_lens_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

namespace {

QJsonObject entryOf(const char* json)
{
    // Text that does not parse gives an empty object, so a typo in a test entry appears as missing
    // rows and not as a parse error.
    return QJsonDocument::fromJson(json).object();
}

// Every part of the reading at once, with texts that need escaping.
const char* const kFullEntry = R"({
  "id": "t.x", "label_en": "Less <than>", "label_it": "Minore <di>",
  "smart_help": {"state": "solo catalogo", "summary_en": "A & B", "summary_it": "A e B",
    "signature_en": "int64 < int64", "signature_it": "int64 < int64",
    "object_en": "Number", "object_it": "Numero", "action_en": "", "action_it": "Confrontare",
    "qualifier": "\"strict\""},
  "parameters": [
    {"name_en": "Left", "name_it": "Sinistro", "type": "int64", "unit": "px", "description_en": "First", "description_it": "Primo"},
    {"name_en": "Empty", "name_it": "Vuoto", "type": "", "unit": "", "description_en": ""},
    {"name_en": "Note", "name_it": "Nota", "type": "", "unit": "", "description_en": "only <text>"}
  ]})";

TEST(GlyphLensText, EnglishReadingInOrderWithEveryTextEscaped)
{
    const QString html = vek::glyphLensHtml(entryOf(kFullEntry), "t.x", "if a < b & c", true);
    // Comparing the whole text also fixes the row order. The empty action and the parameter
    // "Empty" leave no row. "Note" has no type, so its row begins with the separator, which makes
    // two spaces after the colon, and its empty unit adds no separator of its own. The middle dot
    // takes more than one byte in UTF-8, hence fromUtf8.
    const QString expected = QString::fromUtf8(
        "<h3>Less &lt;than&gt;</h3>"
        "<p>A &amp; B</p>"
        "<p><b>Catalog only</b></p>"
        "<p><b>Types / operands:</b> int64 &lt; int64</p>"
        "<p><b>Object:</b> Number</p>"
        "<p><b>Qualifier:</b> &quot;strict&quot;</p>"
        "<p><b>Left:</b> int64 \u00B7 px \u00B7 First</p>"
        "<p><b>Note:</b>  \u00B7 only &lt;text&gt;</p>"
        "<p><b>Context:</b> if a &lt; b &amp; c</p>"
        "<p><b>ID:</b> t.x</p>"
        "<p><small>Conceptual reading, not geometric segmentation. Release right mouse button or F8 to "
        "close.</small></p>");
    EXPECT_EQ(html, expected);
}

TEST(GlyphLensText, ItalianLabelsAndLanguageOfEachField)
{
    // The entry has an Italian action but an empty English one, so the action row appears here
    // though the English reading lacks it.
    const QString html = vek::glyphLensHtml(entryOf(kFullEntry), "t.x", QString(), false);
    for (const char* part : {"<h3>Minore &lt;di&gt;</h3>", "<p>A e B</p>", "<p><b>Solo catalogo</b></p>",
                             "<b>Tipi / operandi:</b>", "<b>Oggetto:</b> Numero", "<b>Azione:</b> Confrontare",
                             "<b>Qualificatore:</b>", "<b>Sinistro:</b> int64 \u00B7 px \u00B7 Primo",
                             "Rilascia il tasto destro o F8 per chiudere."})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
    // No context given: no row; "Nota" has no Italian description and no type: no row either.
    EXPECT_FALSE(html.contains("Contesto"));
    // The English description of this parameter must not be borrowed to fill the Italian row.
    EXPECT_FALSE(html.contains("Nota"));
}

TEST(GlyphLensText, MissingOrEmptyParametersShowTheCatalogNote)
{
    // The first entry has no "parameters" at all, the second an empty array; both must read alike.
    for (const char* json : {R"({"label_en": "L", "smart_help": {}})", R"({"label_en": "L", "parameters": []})"}) {
        const QString html = vek::glyphLensHtml(entryOf(json), "k", QString(), true);
        EXPECT_TRUE(html.startsWith("<h3>L</h3><p></p><p><small>Parameter details unavailable in the catalog."))
            << html.toStdString();
        // This row depends on the state text in "smart_help", which neither entry has.
        EXPECT_FALSE(html.contains("Catalog only"));
    }
    EXPECT_TRUE(vek::glyphLensHtml(entryOf("{}"), "k", QString(), false)
                    .contains("<p><small>Dettagli dei parametri non disponibili nel catalogo.</small></p>"));
}

TEST(GlyphLensText, HelpRowLeavesEmptyValuesOut)
{
    QString html = "x";
    // With an empty value the text so far stays untouched; the second call appends to it and
    // escapes both label and value.
    vek::appendHelpRow(html, "A<", "");
    EXPECT_EQ(html, "x");
    vek::appendHelpRow(html, "A<", "b>");
    EXPECT_EQ(html, "x<p><b>A&lt;:</b> b&gt;</p>");
}

TEST(GlyphLensText, OperatorTokensReadAsTheirGlyphs)
{
    // The comparison signs map to named logic keys, while a function name such as sqrt just gets
    // the "expr." prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"=", "logic.eq"}, {"!=", "logic.ne"}, {"<", "logic.lt"}, {">", "logic.gt"}, {"AND", "logic.and"},
        {"sqrt", "expr.sqrt"}};
    for (const auto& [token, key] : cases) EXPECT_EQ(vek::operatorTokenGlyphKey(token), key) << token;
}

TEST(GlyphLensText, PictureIsTheIconInsetOverTheBackground)
{
    // QPixmap needs a running GUI application.
    ensureGuiApplication();
    QPixmap red(256, 256);
    red.fill(Qt::red);
    const QImage picture = vek::glyphLensPicture(QIcon(red), QColor(Qt::blue)).toImage();
    ASSERT_EQ(picture.size(), QSize(144, 144));
    // The icon covers pixels 8 to 135, that is 128 of the 144, with a margin of 8 on each side.
    // Pixels 7 and 136 are the last ones outside it, 8 and 135 the outermost ones inside.
    EXPECT_EQ(picture.pixelColor(7, 7), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(136, 136), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(72, 72), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(135, 135), QColor(Qt::red));
}

}  // namespace
