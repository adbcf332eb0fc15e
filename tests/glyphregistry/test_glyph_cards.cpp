/*
 * Compares the HTML that vek::glyphHelpCard returns with the expected markup, in English and
 * Italian, for catalog glyphs and for entries a test adds itself. Most tests pass an empty QIcon,
 * which leaves the picture cell out and lets the whole string be compared. The last test passes a
 * real icon, cuts the PNG out of the card and samples its pixels. Added entries live in a map
 * shared by the process, so their scope object has to stay alive while the cards are built.
 */
#include "glyph_settings_scope.h"
#include "gui_application.h"

#include "glyphregistry/glyph_cards.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/svg_icon_engine.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Puts test entries into the native glyph map for one test, then takes them out.
class NativeEntriesScope {
public:
    // Ids must not be in the map already: the destructor removes the key and does not put an
    // earlier entry back.
    explicit NativeEntriesScope(const QList<QJsonObject>& entries)
    {
        for (const QJsonObject& entry : entries) {
            keys_ << entry.value("id").toString();
            vek::nativeGlyphEntries().insert(keys_.back(), entry);
        }
    }
    // As a destructor this also runs when a failed ASSERT leaves the test early, so later tests do
    // not see the entries.
    ~NativeEntriesScope()
    {
        for (const QString& key : keys_) vek::nativeGlyphEntries().remove(key);
    }

private:
    // Own copies of the ids, since the list passed to the constructor is usually a temporary that
    // is gone by the time of the destructor.
    QStringList keys_;
};

// Opening of every card without a picture, not just that of flow.for. It stops inside the bold
// tag, so each expected string goes on with the label.
const QString kFlowForTable = "<table cellspacing='5'><tr><td width='260'><b>";

// The last argument selects the language, true for English. Headings, summary, reading and footer
// change with it, while the key stays the same.
TEST(GlyphHelpCard, CatalogGlyphInBothLanguages)
{
    EXPECT_EQ(vek::glyphHelpCard("flow.for", QIcon(), true),
        kFlowForTable
            + "Iteration</b><br/>Iterate over integer bounds; nonzero step; index is read-only.</td></tr></table>"
              "<p><b>Types / operands: </b>int64 from,to,step; body</p>"
              "<p><b>Semantic reading: </b>Flow \u00b7 Iterate \u00b7 for</p>"
              "<p><small>flow.for | Help \u2192 Glyph Atlas</small></p>");
    EXPECT_EQ(vek::glyphHelpCard("flow.for", QIcon(), false),
        kFlowForTable
            + "Iterazione</b><br/>Indice non scrivibile; step non nullo</td></tr></table>"
              "<p><b>Tipi / operandi: </b>int64 from,to,step; body</p>"
              "<p><b>Lettura semantica: </b>Flusso \u00b7 Iterare \u00b7 for</p>"
              "<p><small>flow.for | Aiuto \u2192 Atlante dei geroglifici</small></p>");
}

TEST(GlyphHelpCard, CatalogOnlyGlyphIsMarkedAndNamesItsKey)
{
    // sys.debug has no qualifier: the reading ends after the action.
    EXPECT_EQ(vek::glyphHelpCard("sys.debug", QIcon(), true),
        kFlowForTable
            + "Debug</b><br/>Catalog entry; no implemented operation identified in the audit.</td></tr></table>"
              "<p><b>Catalog only</b></p>"
              "<p><b>Types / operands: </b>undefined</p>"
              "<p><b>Semantic reading: </b>System \u00b7 debug</p>"
              "<p><small>sys.debug | Help \u2192 Glyph Atlas</small></p>");
    // The marker alone is checked here; the Italian layout is compared in full in the test above.
    EXPECT_TRUE(vek::glyphHelpCard("sys.debug", QIcon(), false).contains("<p><b>Solo catalogo</b></p>"));
}

TEST(GlyphHelpCard, EveryCatalogTextIsEscaped)
{
    // The key carries markup characters too, because it is printed in the footer and stands in for
    // a missing label. Each must be escaped exactly once: < becomes &lt; and not &amp;lt;.
    const QString key = "ext.t<1>&\"q\"";
    const QJsonObject smartHelp{{"summary_en", "a < b & c"}, {"signature_en", "\"x\" -> <y>"},
        {"object_en", "A&B"}, {"action_en", "<do>"}, {"qualifier", "\"q\""}};
    // Has English texts alone, so the same entry also shows what the Italian card does without its
    // own: the key becomes the title, a fixed sentence replaces the summary, and the other
    // paragraphs are left out.
    NativeEntriesScope scope({QJsonObject{{"id", key}, {"label_en", "L<1>"}, {"smart_help", smartHelp}}});
    EXPECT_EQ(vek::glyphHelpCard(key, QIcon(), true),
        kFlowForTable
            + "L&lt;1&gt;</b><br/>a &lt; b &amp; c</td></tr></table>"
              "<p><b>Types / operands: </b>&quot;x&quot; -&gt; &lt;y&gt;</p>"
              "<p><b>Semantic reading: </b>A&amp;B \u00b7 &lt;do&gt; \u00b7 &quot;q&quot;</p>"
              "<p><small>ext.t&lt;1&gt;&amp;&quot;q&quot; | Help \u2192 Glyph Atlas</small></p>");
    // Italian: no label, summary, signature or reading in that language.
    EXPECT_EQ(vek::glyphHelpCard(key, QIcon(), false),
        kFlowForTable
            + "ext.t&lt;1&gt;&amp;&quot;q&quot;</b><br/>Dettagli semantici non disponibili.</td></tr></table>"
              "<p><small>ext.t&lt;1&gt;&amp;&quot;q&quot; | Aiuto \u2192 Atlante dei geroglifici</small></p>");
    // A key nothing knows gives only the key.
    EXPECT_EQ(vek::glyphHelpCard("no<such>&key", QIcon(), true), "no&lt;such&gt;&amp;key");
}

TEST(GlyphHelpCard, NativeGlyphWithItalianOnlyReading)
{
    // The line break in the summary must come through unchanged, not as a br tag. The empty
    // qualifier counts as missing, so the reading ends after Trasporre without a trailing dot.
    // With no English object or action, the English card drops the reading and does not borrow the
    // Italian one.
    const QJsonObject smartHelp{{"summary_it", "Trasposta\nsolo matrici"}, {"summary_en", "Transpose\nmatrices only"},
        {"signature_it", "float64[][] -> float64[][]"}, {"signature_en", "float64[][] -> float64[][]"},
        {"object_it", "Matrice"}, {"action_it", "Trasporre"}, {"qualifier", ""}};
    NativeEntriesScope scope({QJsonObject{{"id", "ext.test.transpose"}, {"family", "external"},
        {"label_it", "Trasposta"}, {"label_en", "Transpose"}, {"smart_help", smartHelp}}});
    EXPECT_EQ(vek::glyphHelpCard("ext.test.transpose", QIcon(), false),
        kFlowForTable
            + "Trasposta</b><br/>Trasposta\nsolo matrici</td></tr></table>"
              "<p><b>Tipi / operandi: </b>float64[][] -&gt; float64[][]</p>"
              "<p><b>Lettura semantica: </b>Matrice \u00b7 Trasporre</p>"
              "<p><small>ext.test.transpose | Aiuto \u2192 Atlante dei geroglifici</small></p>");
    EXPECT_EQ(vek::glyphHelpCard("ext.test.transpose", QIcon(), true),
        kFlowForTable
            + "Transpose</b><br/>Transpose\nmatrices only</td></tr></table>"
              "<p><b>Types / operands: </b>float64[][] -&gt; float64[][]</p>"
              "<p><small>ext.test.transpose | Help \u2192 Glyph Atlas</small></p>");
}

// A line at y 32 with width 16 fills y 24 to 40 of the 64-unit box over its full width, leaving
// the rest transparent so the background shows through.
const QByteArray kBarSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
    "<path d=\"M0 32H64\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"16\"/></svg>";

TEST(GlyphHelpCard, PictureIsTheIconOverTheGlyphBackgroundAsPng)
{
    // Qt needs a GUI application object before icons can be painted into pixmaps.
    ensureGuiApplication();
    vek::GlyphColorSettings settings;
    // A chosen background makes the sampled pixels independent of the default colours.
    settings.background = "#101116";
    GlyphSettingsScope settingsScope(settings, false);
    // QIcon takes ownership of the engine, so it is not deleted here.
    const QIcon icon(new vek::VekSvgIconEngine(kBarSvg));
    const QString card = vek::glyphHelpCard("flow.for", icon, true);
    const QRegularExpression cell("<td><img width='64' height='64' src='data:image/png;base64,([A-Za-z0-9+/=]+)'/></td>");
    const QRegularExpressionMatch match = cell.match(card);
    ASSERT_TRUE(match.hasMatch()) << card.left(200).toStdString();
    // The picture cell comes first in the row; the rest is the card without one.
    const QString tableStart = "<table cellspacing='5'><tr>";
    // Putting the matched cell back into the card without a picture must give the full card, which
    // proves that the icon changes nothing else.
    EXPECT_EQ(card.toStdString(),
        vek::glyphHelpCard("flow.for", QIcon(), true).insert(tableStart.size(), match.captured(0)).toStdString());
    const QImage picture = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    // Stops before the pixel reads, which need coordinates inside the image.
    ASSERT_EQ(picture.size(), QSize(64, 64));
    // Background around the 56 px icon square, the bar across its middle.
    EXPECT_EQ(QColor(picture.pixel(1, 32)).name(), "#101116");
    EXPECT_EQ(QColor(picture.pixel(32, 1)).name(), "#101116");
    // The icon is scaled by 56/64 and starts at 4, so the bar covers y 25 to 39: 24 * 0.875 + 4
    // and 40 * 0.875 + 4. Row 10 lies inside the icon but above the bar.
    EXPECT_EQ(QColor(picture.pixel(32, 10)).name(), "#101116");
    EXPECT_EQ(QColor(picture.pixel(32, 32)).name(), "#ff0000");
    // The bar begins at x 4, so x 5 is already red while x 1 above is still margin.
    EXPECT_EQ(QColor(picture.pixel(5, 32)).name(), "#ff0000");
}

} // namespace
