/*
 * Provides the text side of the palette search: what a glyph can be found by, whether it passes a
 * filter, and which object and action terms the filter can offer. glyphSearchTexts and
 * makePaletteFilter both run text through searchKey, so paletteFilterMatches can use plain
 * substring tests. Object and action are handled differently: their Italian text is the identity,
 * compared exactly, and semanticVocabulary maps it to the text shown. Apart from constant tables
 * the code holds no state, so search texts can be prepared once and matched against many filters.
 */
#include "glyphregistry/palette_search.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_key_rules.h"

#include <QChar>
#include <QJsonArray>
#include <QVector>

#include <algorithm>

namespace vek {
namespace {

// The words are one string separated by spaces, in Italian and English. They are read as Latin-1,
// so a character outside that set would not survive.
struct OperatorSynonym {
    const char* token;
    const char* words;
};

const OperatorSynonym kOperatorSynonyms[] = {
    {"+", "somma add addition plus"},
    {"-", "sottrazione subtract minus"},
    {"*", "moltiplicazione multiply product"},
    {"/", "divisione divide division"},
    {"%", "resto remainder modulo"},
    {"div", "divisione intera integer division"},
    {"<=", "minore uguale less equal"},
    {">=", "maggiore uguale greater equal"},
};

// Pairs a token with a complete glyph key, prefix included, which is returned without further
// change.
struct OperatorGlyph {
    const char* token;
    const char* glyphKey;
};

const OperatorGlyph kComparisonGlyphs[] = {
    {"=", "logic.eq"},
    {"!=", "logic.ne"},
    {"<", "logic.lt"},
    {">", "logic.gt"},
};

// Covers the three Unicode mark categories, which is where accents end up once a letter has been
// decomposed.
bool isCombiningMark(uint codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A missing member or one that is not a string reads as empty, so the callers need no checks of
// their own.
QString text(const QJsonObject& object, const char* member)
{
    return object.value(QLatin1String(member)).toString();
}

// The member texts of `object`, in the order named.
QStringList texts(const QJsonObject& object, std::initializer_list<const char*> members)
{
    QStringList result;
    for (const char* member : members) result << text(object, member);
    return result;
}

// The separating spaces stop the end of one type and the start of the next from forming a false
// match. The result is still raw; glyphSearchTexts normalises it.
QString typeText(const QJsonObject& entry, const QJsonObject& help)
{
    QString types = text(help, "signature_it") + QLatin1Char(' ') + text(help, "signature_en") + QLatin1Char(' ') +
                    text(entry, "signature");
    for (const QJsonValue& type : entry.value(QLatin1String("types")).toArray())
        types += QLatin1Char(' ') + type.toString();
    for (const QJsonValue& parameter : entry.value(QLatin1String("parameters")).toArray())
        types += QLatin1Char(' ') + text(parameter.toObject(), "type");
    return types;
}

// Each piece begins with a space, so the result can be appended directly to the joined parts.
QString parameterAndAliasWords(const QJsonObject& entry, const QJsonObject& help)
{
    QString words;
    for (const QJsonValue& parameter : entry.value(QLatin1String("parameters")).toArray()) {
        const QJsonObject names = parameter.toObject();
        words += QLatin1Char(' ') + text(names, "name_it") + QLatin1Char(' ') + text(names, "name_en");
    }
    for (const QJsonValue& alias : help.value(QLatin1String("search_aliases")).toArray())
        words += QLatin1Char(' ') + alias.toString();
    return words;
}

} // namespace

QString searchKey(const QString& text)
{
    // Decomposition has to come before the marks are dropped: "à" becomes "a" plus a combining
    // accent, and only the accent is removed. Working on whole code points also classifies
    // characters outside the basic plane correctly.
    const QVector<uint> codePoints = text.normalized(QString::NormalizationForm_D).toCaseFolded().toUcs4();
    QVector<uint> kept;
    kept.reserve(codePoints.size());
    for (uint codePoint : codePoints) {
        if (!isCombiningMark(codePoint)) kept.append(codePoint);
    }
    // Trims the ends and reduces runs of whitespace to single spaces, so "  Velocità  Media "
    // becomes "velocita media".
    return QString::fromUcs4(kept.constData(), kept.size()).simplified();
}

QString operatorSynonyms(const QString& token)
{
    for (const OperatorSynonym& synonym : kOperatorSynonyms) {
        if (token == QLatin1String(synonym.token)) return QString::fromLatin1(synonym.words);
    }
    return QString();
}

// Only an exact comparison token is answered from the table; "<=" is not in it and goes to
// tokenGlyphKey.
QString operatorItemGlyphKey(const QString& token)
{
    for (const OperatorGlyph& comparison : kComparisonGlyphs) {
        if (token == QLatin1String(comparison.token)) return QString::fromLatin1(comparison.glyphKey);
    }
    return tokenGlyphKey(token);
}

GlyphSearchTexts glyphSearchTexts(const QString& shown, const QString& glyphKey, const QString& token,
                                  const QJsonObject& entry)
{
    const QJsonObject help = entry.value(QLatin1String("smart_help")).toObject();
    // Members that are empty leave extra spaces in the joined text, which searchKey removes later.
    QStringList parts{shown, glyphKey, token, text(entry, "family"), operatorSynonyms(token)};
    parts << texts(entry, {"label_it", "label_en", "description", "signature"});
    parts << texts(help, {"summary_it", "summary_en", "signature_it", "signature_en", "object_it", "object_en",
                          "action_it", "action_en", "qualifier"});
    const QString types = typeText(entry, help);
    const QString words = parts.join(QLatin1Char(' ')) + parameterAndAliasWords(entry, help);
    // The types go into both texts: a typed word can match them too, while the type filter looks
    // at types alone and is not misled by a label or summary.
    return {searchKey(words + QLatin1Char(' ') + types), searchKey(types)};
}

// With no condition set this is false, and paletteFilterMatches then accepts every glyph.
bool PaletteFilter::filtering() const
{
    return !words.isEmpty() || !object.isEmpty() || !action.isEmpty() || !type.isEmpty();
}

// The words are split so that each is looked for separately, but the type stays one phrase, whose
// parts must occur together and in order. Object and action are left as given, since they are
// compared exactly and must be the Italian terms.
PaletteFilter makePaletteFilter(const QString& words, const QString& object, const QString& action,
                                const QString& type)
{
    return {searchKey(words).split(QLatin1Char(' '), Qt::SkipEmptyParts), object, action, searchKey(type)};
}

bool paletteFilterMatches(const PaletteFilter& filter, const GlyphSearchTexts& texts, const QJsonObject& entry)
{
    const QJsonObject help = entry.value(QLatin1String("smart_help")).toObject();
    if (!filter.object.isEmpty() && filter.object != text(help, "object_it")) return false;
    if (!filter.action.isEmpty() && filter.action != text(help, "action_it")) return false;
    if (!filter.type.isEmpty() && !texts.types.contains(filter.type)) return false;
    // Every word must occur, in any order and also inside a longer word: "add mat" finds a text
    // containing "matrix addition". With no words the test is true.
    return std::all_of(filter.words.cbegin(), filter.words.cend(),
                       [&texts](const QString& word) { return texts.words.contains(word); });
}

// A key without a label compares as an empty string.
bool labelLocaleLess(const QString& a, const QString& b, const QMap<QString, QString>& labels)
{
    return QString::localeAwareCompare(labels.value(a), labels.value(b)) < 0;
}

QMap<QString, QString> semanticVocabulary(const QStringList& glyphKeys, const QString& field, bool english)
{
    const QString italianMember = field + QStringLiteral("_it");
    const QString englishMember = field + QStringLiteral("_en");
    QMap<QString, QString> vocabulary;
    for (const QString& key : glyphKeys) {
        const QJsonObject help = catalogEntry(key).value(QLatin1String("smart_help")).toObject();
        const QString italian = help.value(italianMember).toString();
        const QString shown = english ? help.value(englishMember).toString() : italian;
        // The Italian term is the key in both languages, so a chosen item can be handed to the
        // filter as it is. A missing English text falls back on the Italian one, and when several
        // glyphs share a term the last one decides what is shown.
        if (!italian.isEmpty()) vocabulary.insert(italian, shown.isEmpty() ? italian : shown);
    }
    return vocabulary;
}

// The keys start in QMap order, and the stable sort keeps that order for terms whose shown texts
// compare equal, so the list comes out the same each time.
QStringList vocabularyOrder(const QMap<QString, QString>& vocabulary)
{
    QStringList order = vocabulary.keys();
    std::stable_sort(order.begin(), order.end(), [&vocabulary](const QString& a, const QString& b) {
        return labelLocaleLess(a, b, vocabulary);
    });
    return order;
}

} // namespace vek
