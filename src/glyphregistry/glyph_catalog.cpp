/*
 * Loads the embedded glyph catalog once and answers lookups by key, with native entries taking
 * precedence. catalogEntry combines a static index over the catalog with the mutable native map,
 * which it reads on each call, so changes to that map show at once while the catalog stays fixed.
 */
#include "glyphregistry/glyph_catalog.h"

#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_data_resource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace vek {
namespace {

const GlyphCatalogIndex& catalogIndex()
{
    static const GlyphCatalogIndex index(catalogObject());
    return index;
}

} // namespace

NativeGlyphMap& nativeGlyphEntries()
{
    static NativeGlyphMap entries;
    return entries;
}

NativeArgumentCountMap& nativeArgumentCounts()
{
    static NativeArgumentCountMap counts;
    return counts;
}

std::set<std::string> reservedGlyphIds()
{
    std::set<std::string> ids;
    for (const QJsonValue& element : catalogObject().value(QLatin1String("glyphs")).toArray())
        ids.insert(element.toObject().value(QLatin1String("id")).toString().toStdString());
    for (const CoreGlyphEntry& entry : coreGlyphOrder()) ids.insert(entry.key);
    // Catalog elements without a string id were inserted as an empty string, which is no usable
    // id; one erase removes them all because a set holds it once.
    ids.erase(std::string());
    return ids;
}

QJsonObject parseCatalogText(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) return {};
    // A valid text whose top level is an array also ends up as an empty object here.
    return document.object();
}

QJsonObject loadCatalogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseCatalogText(file.readAll());
}

const QJsonObject& catalogObject()
{
    static const QJsonObject catalog = [] {
        // The resource must be registered before the path is opened, or the load could fail and
        // the empty result would be kept for the whole run.
        ensureGlyphDataResource();
        return loadCatalogFile(QStringLiteral(":/data/catalog.json"));
    }();
    return catalog;
}

QJsonObject catalogEntry(const QString& key)
{
    return catalogIndex().entry(key, nativeGlyphEntries());
}

GlyphCatalogIndex::GlyphCatalogIndex(const QJsonObject& catalog)
{
    for (const QJsonValue& element : catalog.value(QLatin1String("glyphs")).toArray()) {
        const QJsonObject entry = element.toObject();
        entries_.insert(entry.value(QLatin1String("id")).toString(), entry);
    }
}

QJsonObject GlyphCatalogIndex::entry(const QString& key, const NativeGlyphMap& native) const
{
    const auto nativeEntry = native.constFind(key);
    // Testing for presence, not for an empty value, lets a native entry hide the catalog entry
    // even if its object is empty.
    if (nativeEntry != native.constEnd()) return nativeEntry.value();
    return entries_.value(key);
}

} // namespace vek
