/*
 * Checks how declaration types and tokens become glyph keys, in which order the palette holds
 * those keys, and how a key is looked up as a JSON entry. The index tests build small catalogs in
 * memory and pass the native map in by hand, while the CatalogEntry test goes through the
 * process-wide catalog and native map. That native map is shared state, so whatever a test inserts
 * has to be taken out again. Loading is tested on raw bytes and on files, and both answer failure
 * with an empty object.
 */
#include "core/json_node.h"
#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_key_rules.h"
#include "libraries/library_statements.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace vek {
namespace {

QJsonObject glyph(const QString& id, const QString& label)
{
    return QJsonObject{{"id", id}, {"label_en", label}};
}

QJsonObject catalogOf(const QJsonArray& glyphs)
{
    return QJsonObject{{"schema", "vek.glyph.catalog"}, {"version", 1}, {"glyphs", glyphs}};
}

TEST(DeclarationGlyph, ChoosesByTypeText)
{
    // Trailing [] pairs decide before the container name does: list<int64>[] ends in one pair and
    // is a vector, two pairs give a matrix, three or four a tensor. Brackets inside the angle
    // brackets do not count as dimensions, so tree<int64[]> is no array; its element type is not
    // accepted for a tree either, which leaves data.scalar.
    const struct {
        const char* type;
        const char* glyph;
    } cases[] = {
        {"matrix64", "data.matrix64"},
        {"database", "data.database"},
        {"file", "data.file"},
        {"tree<int64>", "data.tree"},
        {"tree<string>", "data.tree"},
        {"tree<int64[]>", "data.scalar"},
        {"tree<>", "data.scalar"},
        {"list<string>", "data.list"},
        {"list<bool>", "data.list"},
        {"list<matrix64>", "data.scalar"},
        {"optional<int64>", "data.scalar"},
        {"string", "data.string"},
        {"string[]", "data.vector"},
        {"int64[][]", "data.matrix"},
        {"float64[][][]", "data.tensor"},
        {"bool[][][][]", "data.tensor"},
        {"list<int64>[]", "data.vector"},
        {"int64", "data.scalar"},
        {"", "data.scalar"},
    };
    for (const auto& c : cases) {
        const J node = readJson(QJsonObject{{"kind", "declare"}, {"type", c.type}});
        EXPECT_EQ(declarationGlyph(node), QLatin1String(c.glyph)) << c.type;
    }
}

TEST(DeclarationGlyph, MissingOrNonTextTypeIsScalar)
{
    EXPECT_EQ(declarationGlyph(readJson(QJsonObject{{"kind", "declare"}})), "data.scalar");
    // A number is not turned into text, and the array in the next check has no members to look up;
    // both end at the fallback key.
    EXPECT_EQ(declarationGlyph(readJson(QJsonObject{{"type", 3}})), "data.scalar");
    EXPECT_EQ(declarationGlyph(readJson(QJsonArray{"string"})), "data.scalar");
}

TEST(TokenGlyphKey, MapsOperatorAndMarkerTokens)
{
    // The logic words match in upper case only, so "and" becomes "expr.and" with its spelling
    // kept. A marker counts only as the first character, and the text after it is ignored. U+DFFF
    // and U+E009 lie just outside the marker range U+E000 to U+E008 and therefore take the "expr."
    // prefix like ordinary text.
    const struct {
        QString token;
        QString key;
    } cases[] = {
        {"AND", "logic.and"},
        {"OR", "logic.or"},
        {"XOR", "logic.xor"},
        {"NOT", "logic.not"},
        {"and", "expr.and"},
        {"Not", "expr.Not"},
        {"+", "expr.+"},
        {"sqrt", "expr.sqrt"},
        {"", "expr."},
        {QString(QChar(0xE008)), "data.matrix64"},
        {QString(QChar(0xE008)) + "  int64", "data.matrix64"},
        {QString(QChar(0xE000)), "mod.readonly"},
        {QString(QChar(0xE001)), "mod.writable"},
        {QString(QChar(0xE002)), "mod.value"},
        {QString(QChar(0xE003)) + "  anything at all", "mod.reference"},
        {QString(QChar(0xE004)), "mod.timed"},
        {QString(QChar(0xE005)), "mod.unbounded"},
        {QString(QChar(0xE006)), "mod.optional"},
        {QString(QChar(0xE007)) + "x", "mod.protected"},
        {QString(QChar(0xE009)), QString("expr.") + QChar(0xE009)},
        {QString(QChar(0xDFFF)), QString("expr.") + QChar(0xDFFF)},
        {"x" + QString(QChar(0xE003)), "expr.x" + QString(QChar(0xE003))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenGlyphKey(c.token), c.key) << c.token.toStdString();
}

TEST(CoreGlyphOrder, HoldsCoreThenLibraryKeysInPaletteOrder)
{
    const std::vector<CoreGlyphEntry>& order = coreGlyphOrder();
    // Stops the test on a wrong size, since the checks below index up to 84 without a bounds
    // check.
    ASSERT_EQ(order.size(), 85u);
    QSet<QString> keys;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The library flag must switch exactly once, at index 44, so a key inserted among the core
        // entries moves this limit and the positions below.
        EXPECT_EQ(order[i].library, i >= 44) << i;
        keys.insert(QLatin1String(order[i].key));
    }
    // A set drops repeats, so a count equal to the list size shows that no key occurs twice.
    EXPECT_EQ(keys.size(), 85);

    const struct {
        std::size_t index;
        const char* key;
    } positions[] = {
        {0, "sys.comment"}, {2, "declare"}, {5, "flow.for"}, {15, "io.input"}, {25, "fn.timer"},
        {26, "mod.readonly"}, {33, "mod.protected"}, {34, "data.scalar"}, {43, "data.database"},
        {44, "io.read"}, {49, "io.image_write"}, {50, "net.connect"}, {56, "key.inkey"},
        {60, "term.size"}, {68, "term.reset"}, {69, "list.append"}, {84, "draw.text"},
    };
    for (const auto& p : positions) EXPECT_STREQ(order[p.index].key, p.key) << p.index;

    const auto& statements = library::libraryStatementTable();
    // The statement table fills the tail of the order: 69 + 16 = 85, the full size. A new library
    // statement changes both counts.
    ASSERT_EQ(statements.size(), 16u);
    for (std::size_t i = 0; i < statements.size(); ++i)
        EXPECT_STREQ(order[69 + i].key, statements[i].name) << i;
    // The same address on a second call means that references to the list can be kept.
    EXPECT_EQ(&coreGlyphOrder(), &order);
}

TEST(GlyphCatalogIndex, LaterDuplicateWinsAndNativeEntriesComeFirst)
{
    const GlyphCatalogIndex index(catalogOf({
        glyph("flow.for", "first"),
        glyph("flow.while", "loop"),
        glyph("flow.for", "second"),
        "not an object",
        QJsonObject{{"label_en", "no id"}},
        QJsonObject{{"id", 7}, {"label_en", "numeric id"}},
    }));
    const NativeGlyphMap none;
    EXPECT_EQ(index.entry("flow.for", none).value("label_en").toString(), "second");
    EXPECT_EQ(index.entry("flow.while", none).value("label_en").toString(), "loop");
    EXPECT_TRUE(index.entry("Flow.For", none).isEmpty());
    EXPECT_TRUE(index.entry("flow.if", none).isEmpty());
    // A numeric id reads as empty text, so this entry is found under the empty key, and being the
    // later one it wins over the object without an id.
    EXPECT_EQ(index.entry("", none).value("label_en").toString(), "numeric id");

    NativeGlyphMap native;
    // The key exists in both places with different fields, so "family" shows that the native entry
    // was returned instead of the catalog's.
    native.insert("flow.for", QJsonObject{{"id", "flow.for"}, {"family", "external"}});
    native.insert("eigen.inverse", QJsonObject{{"id", "eigen.inverse"}, {"family", "external"}});
    EXPECT_EQ(index.entry("flow.for", native).value("family").toString(), "external");
    EXPECT_EQ(index.entry("eigen.inverse", native).value("id").toString(), "eigen.inverse");
    EXPECT_EQ(index.entry("flow.while", native).value("label_en").toString(), "loop");
}

TEST(GlyphCatalogIndex, EmptyOrMalformedCatalogGivesEmptyEntries)
{
    const NativeGlyphMap none;
    // "glyphs" is absent, a text, or an object in place of an array; none of them yields an
    // element to index.
    for (const QJsonObject& catalog : {QJsonObject{}, QJsonObject{{"glyphs", "x"}}, QJsonObject{{"glyphs", QJsonObject{}}}})
        EXPECT_TRUE(GlyphCatalogIndex(catalog).entry("flow.for", none).isEmpty());
}

TEST(CatalogEntry, AsksTheCurrentNativeMapOnEveryCall)
{
    const QString key = "test.native_only";
    // The key must be unknown at first, which is why it is removed again below: the map outlives
    // this test and a repeated run in the same process would find it.
    EXPECT_TRUE(catalogEntry(key).isEmpty());
    nativeGlyphEntries().insert(key, QJsonObject{{"id", key}, {"family", "external"}});
    EXPECT_EQ(catalogEntry(key).value("family").toString(), "external");
    nativeGlyphEntries().remove(key);
    EXPECT_TRUE(catalogEntry(key).isEmpty());
    EXPECT_EQ(&catalogObject(), &catalogObject());
}

TEST(CatalogLoading, UnreadableOrUnparsableTextGivesEmptyObject)
{
    // Neither the schema name nor the version is checked when a catalog is parsed, so these odd
    // values must still load.
    const QByteArray good = R"({"schema":"anything","version":9,"glyphs":[{"id":"flow.for"}]})";
    EXPECT_EQ(parseCatalogText(good).value("glyphs").toArray().size(), 1);
    // Besides empty, cut off and non-JSON bytes, valid JSON is refused when its root is an array
    // or a text and not an object.
    for (const QByteArray& bad : {QByteArray(), QByteArray("{\"glyphs\": ["), QByteArray("[1, 2]"),
             QByteArray("not json"), QByteArray("\"text\"")})
        EXPECT_TRUE(parseCatalogText(bad).isEmpty()) << bad.constData();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(loadCatalogFile(dir.filePath("missing.json")).isEmpty());
    EXPECT_TRUE(loadCatalogFile(":/data/no_such_catalog.json").isEmpty());
    QFile file(dir.filePath("catalog.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    // Closing writes out the buffered bytes; loadCatalogFile opens the path on its own and could
    // otherwise see an incomplete file.
    file.close();
    EXPECT_EQ(loadCatalogFile(file.fileName()), parseCatalogText(good));
}

} // namespace
} // namespace vek
