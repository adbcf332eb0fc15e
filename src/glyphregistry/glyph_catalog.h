#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <set>
#include <string>

namespace vek {

// Native operation id to its glyph entry, rebuilt whenever the libraries are
// rescanned. GUI thread only.
using NativeGlyphMap = QMap<QString, QJsonObject>;
NativeGlyphMap& nativeGlyphEntries();
// Native operation id to its number of parameters, for the operations that
// have a glyph entry; the node factory gives a new call that many arguments.
using NativeArgumentCountMap = QMap<QString, int>;
NativeArgumentCountMap& nativeArgumentCounts();

// The ids no native operation may take: every catalog glyph id and every
// built-in glyph key of the palettes.
std::set<std::string> reservedGlyphIds();

// The embedded catalog ":/data/catalog.json", loaded on the first call and
// shared read-only afterwards; empty when it is missing or does not parse.
const QJsonObject& catalogObject();

// The glyph entry for a key: the native entry first, then the catalog entry
// with that id, else an empty object. Exact, case-sensitive match.
QJsonObject catalogEntry(const QString& key);

// The catalog object of a JSON text, or an empty object when the text does
// not parse as an object. Nothing is validated.
QJsonObject parseCatalogText(const QByteArray& text);
// The catalog object of a file or resource; empty when it cannot be read.
QJsonObject loadCatalogFile(const QString& path);

// The "glyphs" of one catalog by id; a later entry with the same id replaces
// the earlier one, and an entry without a string id sits under the empty key.
class GlyphCatalogIndex {
public:
    explicit GlyphCatalogIndex(const QJsonObject& catalog);

    // The native entry when `native` holds the key, else this index's entry,
    // else an empty object.
    QJsonObject entry(const QString& key, const NativeGlyphMap& native) const;

private:
    QHash<QString, QJsonObject> entries_;
};

} // namespace vek
