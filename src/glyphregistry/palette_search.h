#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vek {

// The normalised form texts are searched in: canonical decomposition, case
// folding, every combining mark removed, whitespace simplified. "Visibilità"
// and "VISIBILITA" both give "visibilita".
QString searchKey(const QString& text);

// The extra search words of an arithmetic or comparison operator token; empty
// for every other token.
QString operatorSynonyms(const QString& token);

// The glyph key of an Operators item from the token it inserts: the
// comparison glyphs for "=", "!=", "<" and ">", else the token's glyph.
QString operatorItemGlyphKey(const QString& token);

// What one palette item is matched against, both already normalised: every
// word about it, and its documented signatures and types.
struct GlyphSearchTexts {
    QString words;
    QString types;
};

// The search texts of an item from its shown text, its glyph key, the token
// or key it carries and its glyph entry (empty when it has none).
GlyphSearchTexts glyphSearchTexts(const QString& shown, const QString& glyphKey, const QString& token,
                                  const QJsonObject& entry);

// The palette filter as the user set it: normalised search words, the Italian
// object and action texts (empty for any) and the normalised type text.
struct PaletteFilter {
    QStringList words;
    QString object;
    QString action;
    QString type;

    // Whether any part of the filter is set.
    bool filtering() const;
};

PaletteFilter makePaletteFilter(const QString& words, const QString& object, const QString& action,
                                const QString& type);

// True when the glyph entry's reading has the filter's object and action,
// its type texts contain the filter's type and its words every search word.
bool paletteFilterMatches(const PaletteFilter& filter, const GlyphSearchTexts& texts, const QJsonObject& entry);

// Whether the label of `a` sorts before the label of `b` by locale-aware
// comparison; a key without a label has an empty one.
bool labelLocaleLess(const QString& a, const QString& b, const QMap<QString, QString>& labels);

// The vocabulary of one field ("object" or "action") of the glyphs' readings:
// each Italian text to its shown text, English when `english` and the entry
// has one. A later glyph with the same Italian text sets the shown text.
QMap<QString, QString> semanticVocabulary(const QStringList& glyphKeys, const QString& field, bool english);

// The vocabulary's Italian texts in the order of their shown texts.
QStringList vocabularyOrder(const QMap<QString, QString>& vocabulary);

} // namespace vek
