// The embedded glyph atlas page, read from the resource as the editor saves
// it: the same bytes as the generated file, well-formed, one card per catalog
// glyph with the catalog's texts, and nothing that reaches outside the page.
// The search box itself is driven in a browser by test_atlas_search.py.
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_data_resource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace vek {
namespace {

const QString kAtlasResource = QStringLiteral(":/docs/qov04/atlas.html");
// Pictures are counted by name and namespace together, so an svg tag without this xmlns does not
// count as a card's picture.
const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

// A file that cannot be opened gives the same empty array as an empty file, so callers check for
// emptiness before they use the bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// What one article element yields. The text is all character data below the article joined without
// separators, and pictures counts the SVG roots inside it.
struct Card {
    QString id;
    QString family;
    QString text;
    int pictures = 0;
};

// One start tag with its own copies of the strings, because the views the reader hands out do not
// outlast its next step.
struct Element {
    QString name;
    QString namespaceUri;
    QXmlStreamAttributes attributes;
};

// What the checks need of the page, gathered in one pass of an XML reader.
struct AtlasPage {
    // Empty when the page parsed to its end. After an error the other members hold just what was
    // read before it, so the tests that use them assert on this first.
    QString error;
    std::vector<Element> elements;
    std::vector<Card> cards;
    QStringList sections;
    QStringList navigation;
    QMap<QString, QString> textById; // text of the elements with an id outside the cards
    QString title;
    QString heading;
    QString edition;
    QString style;
};

// The element's own text and that of its children; the reader stands on its end.
QString elementText(QXmlStreamReader& reader)
{
    // The default behaviour of readElementText raises an error on a child element; with this flag,
    // markup inside a heading or link is read through and its text kept.
    return reader.readElementText(QXmlStreamReader::IncludeChildElements);
}

// Expects the reader on the article's start tag and leaves it on the matching end tag. The
// elements inside a card therefore never reach the name checks in parseAtlas, and a link in a card
// does not count as navigation.
void readCard(QXmlStreamReader& reader, AtlasPage& page)
{
    Card card;
    card.id = reader.attributes().value(QLatin1String("id")).toString();
    card.family = reader.attributes().value(QLatin1String("data-family")).toString();
    // Depth starts at 1 for the article itself: article, svg, path and their end tags take it
    // through 2, 3, 2, 1 to 0. The atEnd test ends the loop when broken markup never closes the
    // article.
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // Card contents go into the page's element list too, so the check for outside
            // references covers them as well.
            page.elements.push_back({reader.name().toString(), reader.namespaceUri().toString(), reader.attributes()});
            if (reader.name() == QLatin1String("svg") && reader.namespaceUri() == kSvgNamespace) ++card.pictures;
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCharacters()) {
            // The reader has already resolved entities here, so an escaped &lt; arrives as a plain
            // < and can be compared with the catalog text.
            card.text += reader.text();
        }
    }
    page.cards.push_back(card);
}

// Walks the start tags and hands some of them to a reader that consumes the whole element. For
// other tags, such as section, the loop simply goes on into their children.
AtlasPage parseAtlas(const QByteArray& bytes)
{
    AtlasPage page;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        // Taken as a copy before a branch moves the reader on; the link branch still needs href
        // around its call to elementText.
        const QXmlStreamAttributes attributes = reader.attributes();
        page.elements.push_back({reader.name().toString(), reader.namespaceUri().toString(), attributes});
        const QString name = reader.name().toString();
        const QString id = attributes.value(QLatin1String("id")).toString();
        if (name == QLatin1String("article")) {
            readCard(reader, page);
        } else if (name == QLatin1String("section")) {
            page.sections << id;
        } else if (name == QLatin1String("title")) {
            page.title = elementText(reader);
        } else if (name == QLatin1String("h1")) {
            page.heading = elementText(reader);
        } else if (name == QLatin1String("style")) {
            page.style = elementText(reader);
        } else if (name == QLatin1String("p") && attributes.value(QLatin1String("class")) == QLatin1String("edition")) {
            page.edition = elementText(reader);
        } else if (name == QLatin1String("a")) {
            // Joins target and caption with a space, so one string such as "#flow flow (10)"
            // checks both.
            page.navigation << attributes.value(QLatin1String("href")).toString() + QLatin1Char(' ')
                    + elementText(reader);
        }
    }
    // The loop ends in the same way on a finished document and on a parse error; hasError tells
    // them apart.
    if (reader.hasError()) page.error = reader.errorString() + QStringLiteral(" at line ")
            + QString::number(reader.lineNumber());
    return page;
}

// Reads and parses the page once for the whole suite. The tests share the result through const
// accessors, so none of them can change what another sees.
class GlyphAtlas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Comes before readAll because the page is opened through a resource path.
        ensureGlyphDataResource();
        bytes_ = new QByteArray(readAll(kAtlasResource));
        page_ = new AtlasPage(parseAtlas(*bytes_));
    }
    static void TearDownTestSuite()
    {
        delete page_;
        delete bytes_;
    }
    static const QByteArray& bytes() { return *bytes_; }
    static const AtlasPage& page() { return *page_; }

private:
    static QByteArray* bytes_;
    static AtlasPage* page_;
};

QByteArray* GlyphAtlas::bytes_ = nullptr;
AtlasPage* GlyphAtlas::page_ = nullptr;

TEST_F(GlyphAtlas, ResourceIsTheGeneratedFileByteForByte)
{
    // Both reads must be non-empty before they are compared: two failed reads would give two empty
    // arrays, which are equal.
    ASSERT_FALSE(bytes().isEmpty()) << "the resource " << kAtlasResource.toStdString() << " cannot be read";
    const QByteArray generated = readAll(QStringLiteral(VEK_GLYPH_ATLAS_FILE));
    ASSERT_FALSE(generated.isEmpty()) << VEK_GLYPH_ATLAS_FILE;
    EXPECT_TRUE(bytes() == generated);
    EXPECT_TRUE(bytes().startsWith("<!DOCTYPE html>\n"));
    // Invalid bytes decode to U+FFFD, which encodes back as EF BF BD, so the round trip gives the
    // same bytes just for valid UTF-8.
    EXPECT_TRUE(QString::fromUtf8(bytes()).toUtf8() == bytes()) << "not valid UTF-8";
}

TEST_F(GlyphAtlas, HeaderSearchBoxAndNavigation)
{
    ASSERT_TRUE(page().error.isEmpty()) << page().error.toStdString();
    EXPECT_EQ(page().title, QStringLiteral("VEK Glyph Atlas QOV04"));
    EXPECT_EQ(page().heading, QStringLiteral("VEK — Glyph Atlas"));
    EXPECT_EQ(page().edition, QStringLiteral("QOV09e · IT / EN · 128 glyphs"));
    const QStringList families{"flow", "data", "op", "logic", "fn", "io", "mod", "sys"};
    EXPECT_EQ(page().sections, families);
    // The captions carry the glyph count of each family; they add up to the 128 in the edition
    // line, so a new glyph changes both, and its family's caption here.
    EXPECT_EQ(page().navigation, (QStringList{"#flow flow (10)", "#data data (14)", "#op op (31)",
                                     "#logic logic (8)", "#fn fn (8)", "#io io (39)", "#mod mod (8)",
                                     "#sys sys (10)"}));
    // The checks in the loop do not run at all if the box is missing, so the count catches that as
    // well as a repeated id.
    int searchBoxes = 0;
    for (const Element& element : page().elements) {
        if (element.attributes.value(QLatin1String("id")) != QLatin1String("q")) continue;
        ++searchBoxes;
        EXPECT_EQ(element.name, QStringLiteral("input"));
        EXPECT_EQ(element.attributes.value(QLatin1String("placeholder")),
            QLatin1String("Cerca / Search: name, ID, family, parameter"));
    }
    EXPECT_EQ(searchBoxes, 1);
    // Printing leaves out the search box and the navigation.
    EXPECT_TRUE(page().style.contains(QRegularExpression(QStringLiteral("@media print \\{\\s*#q, nav \\{ display: none; \\}"))));
}

TEST_F(GlyphAtlas, OneCardPerCatalogGlyphWithItsTexts)
{
    ASSERT_TRUE(page().error.isEmpty()) << page().error.toStdString();
    const QJsonArray glyphs = catalogObject().value(QLatin1String("glyphs")).toArray();
    ASSERT_EQ(glyphs.size(), 128);
    ASSERT_EQ(page().cards.size(), 128u);
    // Inserting an id twice overwrites the first card, so a single repeat would leave 127 entries
    // and fail the size check below.
    QMap<QString, Card> cards;
    for (const Card& card : page().cards) cards.insert(card.id, card);
    ASSERT_EQ(cards.size(), 128) << "card ids repeat";
    QString previousFamily;
    for (const QJsonValue& value : glyphs) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QLatin1String("id")).toString();
        SCOPED_TRACE(id.toStdString());
        // Has to stop the test here, since operator[] on a non-const QMap would insert an empty
        // card for an unknown id.
        ASSERT_TRUE(cards.contains(id));
        const Card& card = cards[id];
        EXPECT_EQ(card.family, entry.value(QLatin1String("family")).toString());
        EXPECT_EQ(card.pictures, 1);
        const QJsonObject help = entry.value(QLatin1String("smart_help")).toObject();
        // Read back through the XML reader, so every escaped text must come out as written.
        const QStringList texts{
            entry.value(QLatin1String("label_it")).toString() + " / " + entry.value(QLatin1String("label_en")).toString(),
            id + " · " + entry.value(QLatin1String("status")).toString(),
            entry.value(QLatin1String("description")).toString(),
            help.value(QLatin1String("summary_it")).toString(),
            help.value(QLatin1String("summary_en")).toString(),
            "Audit: " + help.value(QLatin1String("state")).toString(),
            help.value(QLatin1String("source")).toString(),
        };
        for (const QString& text : texts) EXPECT_TRUE(card.text.contains(text)) << text.toStdString();
        const QJsonArray parameters = entry.value(QLatin1String("parameters")).toArray();
        // Checks both directions: the sentence must stand on cards without parameters and must be
        // absent from cards that have some.
        EXPECT_EQ(card.text.contains(QLatin1String("No detailed parameter metadata.")), parameters.isEmpty());
        for (const QJsonValue& parameter : parameters) {
            EXPECT_TRUE(card.text.contains(parameter.toObject().value(QLatin1String("description_en")).toString()));
        }
    }
    // Cards follow the catalog order within their family's section.
    QStringList order;
    for (const Card& card : page().cards) order << card.id;
    QStringList expected;
    // Rebuilds the order from the page's sections. With a (flow), b (data), c (flow) in the
    // catalog and sections flow, data, the result is a, c, b. A glyph whose family has no section
    // drops out and makes the lists differ.
    for (const QString& family : page().sections) {
        for (const QJsonValue& value : glyphs) {
            if (value.toObject().value(QLatin1String("family")).toString() == family) {
                expected << value.toObject().value(QLatin1String("id")).toString();
            }
        }
    }
    EXPECT_EQ(order, expected);
}

TEST_F(GlyphAtlas, NothingReachesOutsideThePage)
{
    ASSERT_TRUE(page().error.isEmpty()) << page().error.toStdString();
    // Elements that can load or embed other content, or change where links and input go. The
    // comparison is case-sensitive, hence the camel case of foreignObject.
    const QStringList fetching{"link", "img", "iframe", "object", "embed", "image", "use", "audio", "video",
        "source", "frame", "base", "form", "foreignObject"};
    int scripts = 0;
    // Stays empty if the page has no policy element, and the prefix check after the loop then
    // fails.
    QString policy;
    for (const Element& element : page().elements) {
        SCOPED_TRACE(element.name.toStdString());
        EXPECT_FALSE(fetching.contains(element.name));
        if (element.name == QLatin1String("script")) {
            ++scripts;
            EXPECT_FALSE(element.attributes.hasAttribute(QLatin1String("src")));
        }
        if (element.attributes.value(QLatin1String("http-equiv")) == QLatin1String("Content-Security-Policy")) {
            policy = element.attributes.value(QLatin1String("content")).toString();
        }
        for (const QXmlStreamAttribute& attribute : element.attributes) {
            // This is the local name without its prefix, so xlink:href is held to the same rule as
            // href.
            const QString name = attribute.name().toString();
            const QString value = attribute.value().toString();
            // Refuses inline event handlers such as onclick.
            EXPECT_FALSE(name.startsWith(QLatin1String("on"))) << name.toStdString();
            EXPECT_NE(name, QStringLiteral("src"));
            EXPECT_NE(name, QStringLiteral("style"));
            if (name == QLatin1String("href")) {
                EXPECT_TRUE(value.startsWith(QLatin1Char('#'))) << value.toStdString();
            }
            // Drawing attributes may refer to a definition in the page, as in fill="url(#a)".
            if (value.contains(QLatin1String("url("))) {
                EXPECT_TRUE(value.contains(QLatin1String("url(#"))) << value.toStdString();
            }
        }
    }
    EXPECT_EQ(scripts, 1);
    // With default-src 'none', resource types that fall back to it are blocked unless a later
    // directive allows them; the "; " shows that the list goes on.
    EXPECT_TRUE(policy.startsWith(QLatin1String("default-src 'none'; "))) << policy.toStdString();
    EXPECT_FALSE(page().style.contains(QLatin1String("@import")));
    // Stricter than for attributes: in the stylesheet even url(# is refused.
    EXPECT_FALSE(page().style.contains(QLatin1String("url(")));
}

} // namespace
} // namespace vek
