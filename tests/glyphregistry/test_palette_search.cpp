// The widget-free palette search: the search key, the operator items' glyphs
// and synonyms, the texts an item is matched against, the filter, and the
// object and action vocabulary of the glyphs' readings.
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/palette_search.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vek {
namespace {

// A typing slip in the JSON shows up as an empty entry, not as a parse error: fromJson then
// returns a null document, whose object() is empty.
QJsonObject entryOf(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A glyph entry with a reading, typed parameters and an alias.
const char* const kSampleEntry = R"({
    "id": "io.sample", "family": "io", "label_it": "Campione", "label_en": "Sample",
    "signature": "file -> bytes", "types": ["uint8[]"],
    "parameters": [{"name_it": "Percorso", "name_en": "Path", "type": "file"}],
    "smart_help": {"summary_it": "Legge un campione", "summary_en": "Reads a sample",
                   "signature_it": "percorso file", "signature_en": "path file",
                   "object_it": "File binario", "object_en": "Binary file",
                   "action_it": "Leggere", "action_en": "Read", "qualifier": "raw",
                   "search_aliases": ["snapshot"]}})";

// Takes the raw filter texts through the same three steps for each row: search texts from the
// entry, a filter from the four strings, then the match. The entry is passed twice, once to build
// the texts and once on its own to the match.
bool sampleMatches(const char* words, const char* object, const char* action, const char* type)
{
    const QJsonObject entry = entryOf(kSampleEntry);
    const GlyphSearchTexts texts = glyphSearchTexts("Sample", "io.sample", "io.sample", entry);
    return paletteFilterMatches(makePaletteFilter(words, object, action, type), texts, entry);
}

TEST(PaletteSearchKey, FoldsCaseAccentsMarksAndWhitespace)
{
    // Both columns are narrow literals decoded with fromUtf8, so the test relies on UTF-8 as the
    // execution character set.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"Visibilità", "visibilita"},
        {"VISIBILITA", "visibilita"},
        {"E\u0301 e\u0300", "e e"},             // decomposed accents
        {"\u00c9CRAN", "ecran"},                // precomposed accent
        {"a\u20dd", "a"},                       // enclosing mark
        {"\u0915\u0903", "\u0915"},             // spacing combining mark
        {"  Leggi\t\n  FILE  ", "leggi file"},  // whitespace runs
        {"\u2264", "\u2264"},                   // symbols stay
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(searchKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

TEST(PaletteSearchOperators, ComparisonsNameTheirGlyphsAndArithmeticHasSynonyms)
{
    // Comparison and logic operators lead to the "logic." glyphs, while a function name or an
    // arithmetic sign just gets the prefix "expr.".
    EXPECT_EQ(operatorItemGlyphKey("="), "logic.eq");
    EXPECT_EQ(operatorItemGlyphKey("!="), "logic.ne");
    EXPECT_EQ(operatorItemGlyphKey("<"), "logic.lt");
    EXPECT_EQ(operatorItemGlyphKey(">"), "logic.gt");
    EXPECT_EQ(operatorItemGlyphKey("AND"), "logic.and");
    EXPECT_EQ(operatorItemGlyphKey("csv_parse"), "expr.csv_parse");
    EXPECT_EQ(operatorItemGlyphKey("+"), "expr.+");
    // A key can be formed without a catalog entry behind it. Such an item has only its words to be
    // found by, which AnItemWithoutEntryMatchesOnlyWords checks.
    EXPECT_TRUE(catalogEntry(operatorItemGlyphKey("+")).isEmpty());

    // The synonyms are one text of Italian and English words separated by spaces; an operator
    // without synonyms gives an empty text.
    EXPECT_EQ(operatorSynonyms("+"), "somma add addition plus");
    EXPECT_EQ(operatorSynonyms("div"), "divisione intera integer division");
    EXPECT_EQ(operatorSynonyms(">="), "maggiore uguale greater equal");
    EXPECT_EQ(operatorSynonyms("="), "");
    EXPECT_EQ(operatorSynonyms("format"), "");
}

TEST(PaletteSearchFilter, MatchesWordsReadingAndTypesOfOneEntry)
{
    // An empty part sets no condition. The words are looked up one by one and need not come from
    // the same text: "reads percorso" finds "reads" in the English summary and "percorso" in the
    // parameter's Italian name, whereas "sample missing" fails on its second word alone.
    const struct {
        const char* words;
        const char* object;
        const char* action;
        const char* type;
        bool matches;
    } cases[] = {
        {"", "", "", "", true},
        {"campione SAMPLE", "", "", "", true},  // both labels, any case
        {"reads percorso", "", "", "", true},   // summary and parameter name
        {"snapshot raw", "", "", "", true},     // alias and qualifier
        {"uint8", "", "", "", true},            // the type text is searched as words too
        {"sample missing", "", "", "", false},  // every word must occur
        {"", "File binario", "Leggere", "", true},
        {"", "File", "", "", false},            // the object is compared whole
        {"", "Binary file", "", "", false},     // and in Italian only
        {"", "", "Read", "", false},
        {"", "", "", "  UINT8[] ", true},       // normalised, substring
        {"", "", "", "file", true},             // parameter type
        {"", "", "", "bytes", true},            // entry signature
        {"", "", "", "sample", false},          // labels are not types
        {"", "", "", "percorso file", true},    // the Italian reading's signature
    };
    // The rows have no names, so a failure prints the four filter parts to identify its row.
    for (const auto& c : cases)
        EXPECT_EQ(sampleMatches(c.words, c.object, c.action, c.type), c.matches)
            << c.words << "|" << c.object << "|" << c.action << "|" << c.type;
}

TEST(PaletteSearchFilter, AnItemWithoutEntryMatchesOnlyWords)
{
    // Neither the label nor the key of this item contains "addition" or "somma"; both words are
    // found through operatorSynonyms("+"). With an empty entry there is no object, action or type
    // to compare, so a filter on one of these rejects the item.
    const GlyphSearchTexts plus = glyphSearchTexts("+", "expr.+", "+", QJsonObject());
    const auto matches = [&plus](const char* words, const char* object, const char* action, const char* type) {
        return paletteFilterMatches(makePaletteFilter(words, object, action, type), plus, QJsonObject());
    };
    EXPECT_TRUE(matches("addition", "", "", ""));
    EXPECT_TRUE(matches("Somma", "", "", ""));
    EXPECT_FALSE(matches("", "Logica", "", ""));
    EXPECT_FALSE(matches("", "", "eq", ""));
    EXPECT_FALSE(matches("", "", "", "int64"));
}

TEST(PaletteSearchFilter, FilteringOnlyWhenSomePartIsSet)
{
    // Blank text counts as unset, both for the words and for the type, so spaces typed into a
    // search field hide nothing.
    EXPECT_FALSE(makePaletteFilter("  ", "", "", " \t").filtering());
    EXPECT_TRUE(makePaletteFilter("x", "", "", "").filtering());
    EXPECT_TRUE(makePaletteFilter("", "Logica", "", "").filtering());
    EXPECT_TRUE(makePaletteFilter("", "", "eq", "").filtering());
    EXPECT_TRUE(makePaletteFilter("", "", "", "int64").filtering());
    // The words are folded and split in their typed order, and the double space leaves no empty
    // word between them.
    EXPECT_EQ(makePaletteFilter(" Read  FILE ", "", "", "").words, (QStringList{"read", "file"}));
}

TEST(PaletteSearchVocabulary, MapsItalianTextsToShownTextsSortedByShownText)
{
    const QStringList keys{"io.read", "logic.eq", "expr.+", "term.visible", "data.matrix64", "logic.and"};
    // The map's keys stay Italian even when English texts are shown, because the filter compares
    // objects and actions in Italian only.
    const QMap<QString, QString> english = semanticVocabulary(keys, "object", true);
    EXPECT_EQ(english.value("File"), "File");
    EXPECT_EQ(english.value("Logica"), "Logic");
    EXPECT_EQ(english.value("Terminale"), "Terminal");
    EXPECT_EQ(english.value("Matrice"), "Matrix");
    EXPECT_EQ(english.size(), 4);  // no entry for "+", "Logica" once
    // The result lists the Italian keys, but their order comes from the shown texts: File, Logic,
    // Matrix, Terminal.
    EXPECT_EQ(vocabularyOrder(english), (QStringList{"File", "Logica", "Matrice", "Terminale"}));

    // With Italian texts shown, key and value are the same word.
    const QMap<QString, QString> italian = semanticVocabulary(keys, "action", false);
    EXPECT_EQ(italian.value("Leggere"), "Leggere");
    EXPECT_EQ(italian.value("Dichiarare"), "Dichiarare");
    EXPECT_EQ(italian.value("eq"), "eq");
}

TEST(PaletteSearchVocabulary, MissingLabelsSortFirst)
{
    const QMap<QString, QString> labels{{"a", "Zeta"}, {"b", "Alfa"}};
    // The keys are compared by their labels: "b" comes before "a" because "Alfa" sorts before
    // "Zeta".
    EXPECT_TRUE(labelLocaleLess("b", "a", labels));
    EXPECT_FALSE(labelLocaleLess("a", "b", labels));
    EXPECT_TRUE(labelLocaleLess("missing", "b", labels));
    // A key is not less than itself, as the strict ordering required by std::sort demands.
    EXPECT_FALSE(labelLocaleLess("b", "b", labels));
}

}  // namespace
}  // namespace vek
