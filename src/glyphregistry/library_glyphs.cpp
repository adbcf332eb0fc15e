/*
 * Reads the library manifests and fills the shared native glyph tables from their matrix
 * operations. registerLibraryGlyphs empties the tables, loads the radicals that validation needs,
 * gathers everything into a local set of tables and then moves the result into place. Each
 * manifest is validated by itself, and library ids that turn up twice are taken out after the last
 * folder has been read. Views that hold maps built from the old entries need a new build to show
 * the change.
 */
#include "glyphregistry/library_glyphs.h"

#include "core/json_node.h"
#include "glyphregistry/glyph_catalog.h"
#include "native/library_scan.h"
#include "native/manifest_radicals.h"
#include "native/manifest_registry.h"
#include "native/manifest_signature.h"
#include "native/manifest_validation.h"

#include <QJsonObject>
#include <QSet>

namespace vek {
namespace {

// Both tables and, for each operation, the library id it came from.
struct NativeGlyphTables {
    // Entries and argument counts are filled and removed together, so an operation id is in both
    // or in neither.
    NativeGlyphMap entries;
    NativeArgumentCountMap argumentCounts;
    // Needed only while reading, to find the operations of a library that turns out to be
    // duplicated; it is not published.
    QMap<QString, QString> libraryOf;
};

QString textOf(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// At least one parameter, and the result and every parameter a matrix.
bool isShownOperation(const J& operation)
{
    return operation.member("params").items.size() != 0 && native::isMatrixOperation(operation);
}

// The manifest has a single signature, which serves both languages. Object and action are entered
// under their Italian names only, the members that the palette filter compares.
QJsonObject smartHelpOf(const native::NativeOperationInfo& info, const J& recipe)
{
    return QJsonObject{
        {QStringLiteral("summary_it"), textOf(info.summaryIt)},
        {QStringLiteral("summary_en"), textOf(info.summaryEn)},
        {QStringLiteral("signature_it"), textOf(info.signature)},
        {QStringLiteral("signature_en"), textOf(info.signature)},
        {QStringLiteral("object_it"), textOf(recipe.member("object").text)},
        {QStringLiteral("action_it"), textOf(recipe.member("action").text)},
        {QStringLiteral("qualifier"), textOf(recipe.member("qualifier").text)},
    };
}

// Uses the member names of a catalog entry, so code that reads catalog entries can read this one
// as well.
QJsonObject glyphEntryOf(const native::NativeOperationInfo& info, const J& recipe)
{
    return QJsonObject{
        {QStringLiteral("id"), textOf(info.id)},
        {QStringLiteral("label_it"), textOf(info.labelIt)},
        {QStringLiteral("label_en"), textOf(info.labelEn)},
        {QStringLiteral("signature"), textOf(info.signature)},
        {QStringLiteral("svg"), textOf(info.svg)},
        {QStringLiteral("family"), QStringLiteral("external")},
        {QStringLiteral("smart_help"), smartHelpOf(info, recipe)},
    };
}

// Enters the matrix operations of one validated manifest, in manifest order.
void addLibraryOperations(NativeGlyphTables& tables, const native::LibraryRecord& record,
                          const native::ManifestRegistry& registry)
{
    for (const J& operation : record.manifest.member("operations").items) {
        if (!isShownOperation(operation)) continue;
        const auto info = registry.operations.find(operation.member("id").text);
        // The manifest supplies the order, the parameters and the glyph recipe, while the registry
        // supplies the validated texts and picture. An operation the registry does not hold is
        // passed over.
        if (info == registry.operations.end()) continue;
        const QString id = textOf(info->first);
        tables.entries.insert(id, glyphEntryOf(info->second, operation.member("glyph")));
        tables.argumentCounts.insert(id, static_cast<int>(operation.member("params").items.size()));
        // Insert replaces here as in the two tables above, so the id always points to the library
        // whose entry is currently stored.
        tables.libraryOf.insert(id, record.id);
    }
}

// Walks libraryOf but removes from the other two tables, which keeps the iterators valid. The ids
// stay in libraryOf, which readLibraryGlyphs no longer consults after this.
void removeLibraries(NativeGlyphTables& tables, const QSet<QString>& libraryIds)
{
    for (auto operation = tables.libraryOf.cbegin(); operation != tables.libraryOf.cend(); ++operation) {
        if (!libraryIds.contains(operation.value())) continue;
        tables.entries.remove(operation.key());
        tables.argumentCounts.remove(operation.key());
    }
}

NativeGlyphTables readLibraryGlyphs(const QString& librariesFolder, const J& radicals)
{
    NativeGlyphTables tables;
    const std::set<std::string> reservedIds = reservedGlyphIds();
    QSet<QString> seen;
    QSet<QString> duplicated;
    for (const QString& folder : native::libraryFolderNames(librariesFolder)) {
        const native::LibraryRecord record = native::readLibraryFolder(librariesFolder, folder);
        // Folders that fail to read or validate are skipped before the duplicate test, so a broken
        // copy of a library does not disqualify a valid one.
        if (!record.error.isEmpty()) continue;
        // Each manifest on its own: the same operation in two libraries is
        // settled by folder order, not refused.
        native::ManifestRegistry registry;
        // The registry is new for each folder, so the reserved ids have to be given to it every
        // time.
        registry.reservedIds = reservedIds;
        if (!native::validateLibraryManifest(registry, record.manifest, radicals).isEmpty()) continue;
        if (seen.contains(record.id)) {
            duplicated.insert(record.id);
            continue;
        }
        seen.insert(record.id);
        addLibraryOperations(tables, record, registry);
    }
    // The first copy was entered before the second was met, so its operations can only be
    // withdrawn now. A third copy changes nothing, since the ids are kept in a set.
    removeLibraries(tables, duplicated);
    return tables;
}

}  // namespace

void registerLibraryGlyphs(const QString& librariesFolder)
{
    // Clearing comes before the radicals are loaded, so a failed load leaves empty tables and not
    // the entries of an earlier call.
    nativeGlyphEntries().clear();
    nativeArgumentCounts().clear();
    J radicals;
    if (!native::loadManifestRadicals(radicals)) return;
    NativeGlyphTables tables = readLibraryGlyphs(librariesFolder, radicals);
    nativeGlyphEntries() = std::move(tables.entries);
    nativeArgumentCounts() = std::move(tables.argumentCounts);
}

}  // namespace vek
