// The native glyph entries and argument counts read from the library folders.
#include "library_manifests.h"
#include "native/library_folders.h"

#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/library_glyphs.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace vek {
namespace {

using native::testing::LibrariesFolder;
using native::testing::writeBytes;
using testing::libraryManifest;
using testing::OperationShape;

const QString kMatrix = QStringLiteral("float64[][]");
const QByteArray kSomeLibraryBytes = "not loaded: only its presence counts";

// Leaves the process-wide tables empty for the tests that follow.
class LibraryGlyphs : public ::testing::Test {
protected:
    void TearDown() override
    {
        nativeGlyphEntries().clear();
        nativeArgumentCounts().clear();
    }

    // A library folder whose manifest declares one matrix operation.
    void addSmallLibrary(const QString& folder, const QString& libraryId) const
    {
        libraries.add(folder, kSomeLibraryBytes,
                      libraryManifest(libraryId, {{libraryId + QStringLiteral(".op"), {kMatrix}}}));
    }

    LibrariesFolder libraries;
};

const std::pair<const char*, int> kEigenOperations[] = {
    {"ext.eigen.add", 2},     {"ext.eigen.determinant", 1}, {"ext.eigen.eigenvalues", 1}, {"ext.eigen.identity", 1},
    {"ext.eigen.inverse", 1}, {"ext.eigen.multiply", 2},    {"ext.eigen.norm", 1},        {"ext.eigen.solve", 2},
    {"ext.eigen.svd", 1},     {"ext.eigen.transpose", 1},
};

TEST_F(LibraryGlyphs, EigenGivesItsTenMatrixOperationsWithTheirArgumentCounts)
{
    libraries.addEigen();
    registerLibraryGlyphs(libraries.path());
    QMap<QString, int> expected;
    for (const auto& [id, count] : kEigenOperations) expected.insert(QString::fromLatin1(id), count);
    EXPECT_EQ(nativeArgumentCounts(), expected);
    ASSERT_EQ(nativeGlyphEntries().keys(), expected.keys());
    for (const QJsonObject& entry : nativeGlyphEntries()) {
        SCOPED_TRACE(entry.value("id").toString().toStdString());
        EXPECT_EQ(entry.value("family").toString(), "external");
        EXPECT_TRUE(entry.value("svg").toString().startsWith("<svg"));
        EXPECT_EQ(catalogEntry(entry.value("id").toString()), entry);
    }
}

// Every member of one entry, from the manifest's texts and glyph recipe.
TEST_F(LibraryGlyphs, EntryCarriesTheManifestTextsSignatureAndRecipe)
{
    libraries.addEigen();
    registerLibraryGlyphs(libraries.path());
    const QJsonObject transpose = nativeGlyphEntries().value("ext.eigen.transpose");
    EXPECT_EQ(transpose.value("id").toString(), "ext.eigen.transpose");
    EXPECT_EQ(transpose.value("label_it").toString(), "Trasponi matrice");
    EXPECT_EQ(transpose.value("label_en").toString(), "Transpose matrix");
    const QString signature = "(float64[][] input) -> float64[][]";
    EXPECT_EQ(transpose.value("signature").toString(), signature);
    const QJsonObject help = transpose.value("smart_help").toObject();
    EXPECT_EQ(help.value("summary_it").toString(),
              "Scambia righe e colonne.\nMatrice densa non vuota, row-major. Anteprima VEK.");
    EXPECT_EQ(help.value("summary_en").toString(),
              "Exchange rows and columns.\nNonempty dense row-major matrix. VEK preview.");
    EXPECT_EQ(help.value("signature_it").toString(), signature);
    EXPECT_EQ(help.value("signature_en").toString(), signature);
    EXPECT_EQ(help.value("object_it").toString(), "Matrice");
    EXPECT_EQ(help.value("action_it").toString(), "Trasformare");
    EXPECT_EQ(help.value("qualifier").toString(), "Trasposta");
    EXPECT_EQ(help.size(), 7);
    EXPECT_EQ(transpose.size(), 7);
    // A recipe without a qualifier gives an empty one.
    const QJsonObject multiply = nativeGlyphEntries().value("ext.eigen.multiply").value("smart_help").toObject();
    EXPECT_TRUE(multiply.contains("qualifier"));
    EXPECT_EQ(multiply.value("qualifier").toString(), "");
}

// Only operations on matrices, with at least one parameter, become glyphs.
TEST_F(LibraryGlyphs, OnlyMatrixOperationsWithParametersGetEntries)
{
    const QString vector = QStringLiteral("float64[]");
    libraries.add("shapes", kSomeLibraryBytes,
                  libraryManifest("test.shapes", {
                      {"test.shapes.vector", {vector}},
                      {"test.shapes.none", {}},
                      {"test.shapes.mixed", {kMatrix, QStringLiteral("int64")}},
                      {"test.shapes.to_vector", {kMatrix}, vector},
                      {"test.shapes.to_int", {kMatrix}, QStringLiteral("int64")},
                      {"test.shapes.three", {kMatrix, kMatrix, kMatrix}},
                  }));
    registerLibraryGlyphs(libraries.path());
    EXPECT_EQ(nativeArgumentCounts(), (QMap<QString, int>{{"test.shapes.three", 3}}));
    EXPECT_EQ(nativeGlyphEntries().keys(), QStringList{"test.shapes.three"});
}

// Copying a library's folder under a second name hides all its glyphs, while
// the library between the copies keeps its own.
TEST_F(LibraryGlyphs, ALibraryIdInTwoFoldersContributesNothing)
{
    libraries.addEigen("A_Eigen");
    addSmallLibrary("B_small", "test.small");
    libraries.addEigen("C_Eigen_copy");
    registerLibraryGlyphs(libraries.path());
    EXPECT_EQ(nativeGlyphEntries().keys(), QStringList{"test.small.op"});
    EXPECT_EQ(nativeArgumentCounts().keys(), QStringList{"test.small.op"});
}

// Two libraries may both name an operation ("test.ab" and "test.ab.c" both
// own "test.ab.c.op"): each manifest is valid on its own, and the later
// folder's entry wins.
TEST_F(LibraryGlyphs, ALaterFolderReplacesAnEarlierOperation)
{
    libraries.add("a", kSomeLibraryBytes, libraryManifest("test.ab", {{"test.ab.c.op", {kMatrix}, kMatrix, "First"}}));
    libraries.add("b", kSomeLibraryBytes,
                  libraryManifest("test.ab.c", {{"test.ab.c.op", {kMatrix, kMatrix}, kMatrix, "Second"},
                                                {"test.ab.c.other", {kMatrix}}}));
    registerLibraryGlyphs(libraries.path());
    EXPECT_EQ(nativeArgumentCounts(), (QMap<QString, int>{{"test.ab.c.op", 2}, {"test.ab.c.other", 1}}));
    EXPECT_EQ(nativeGlyphEntries().value("test.ab.c.op").value("label_en").toString(), "Second");
}

// Folders that cannot be used contribute nothing; their neighbours are read.
TEST_F(LibraryGlyphs, AnUnusableFolderLeavesItsNeighboursTheirGlyphs)
{
    addSmallLibrary("a_first", "test.first");
    libraries.add("b_invalid", kSomeLibraryBytes,
                  libraryManifest("test.invalid", {{"test.invalid.op", {kMatrix}, "float64[][]", "Bad\tlabel"}}));
    libraries.add("c_not_json", kSomeLibraryBytes, "{\"schema\": ");
    QDir().mkpath(libraries.folderPath("d_no_library"));
    writeBytes(libraries.manifestPath("d_no_library"),
               libraryManifest("test.nolib", {{"test.nolib.op", {kMatrix}}}));
    libraries.add("e_oversized", kSomeLibraryBytes,
                  libraryManifest("test.big", {{"test.big.op", {kMatrix}}}) + QByteArray(262144, ' '));
    addSmallLibrary("f_last", "test.last");
    registerLibraryGlyphs(libraries.path());
    EXPECT_EQ(nativeGlyphEntries().keys(), (QStringList{"test.first.op", "test.last.op"}));
    EXPECT_EQ(nativeArgumentCounts().keys(), (QStringList{"test.first.op", "test.last.op"}));
}

// Each call replaces both tables: the entries of the last call never stand in
// the way of their own library, and an absent folder empties them without
// being created.
TEST_F(LibraryGlyphs, EachCallReplacesBothTables)
{
    libraries.addEigen();
    registerLibraryGlyphs(libraries.path());
    registerLibraryGlyphs(libraries.path());
    EXPECT_EQ(nativeGlyphEntries().size(), 10);
    EXPECT_EQ(nativeArgumentCounts().size(), 10);
    const QString absent = libraries.path() + QStringLiteral("/absent");
    registerLibraryGlyphs(absent);
    EXPECT_TRUE(nativeGlyphEntries().isEmpty());
    EXPECT_TRUE(nativeArgumentCounts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// Catalog ids (expression functions, operators, catalog-only glyphs) and the
// palette keys, but no native operation.
TEST_F(LibraryGlyphs, ReservedIdsAreTheBuiltInGlyphsOnly)
{
    libraries.addEigen();
    registerLibraryGlyphs(libraries.path());
    const std::set<std::string> reserved = reservedGlyphIds();
    for (const char* id : {"flow.for", "expr.csv_parse", "logic.ne", "io.binary_read", "draw.text", "data.matrix64"})
        EXPECT_EQ(reserved.count(id), 1u) << id;
    for (const CoreGlyphEntry& entry : coreGlyphOrder()) EXPECT_EQ(reserved.count(entry.key), 1u) << entry.key;
    EXPECT_EQ(reserved.count("ext.eigen.add"), 0u);
    EXPECT_EQ(reserved.count(""), 0u);
}

}  // namespace
}  // namespace vek
