// Library manifests as every reader checks them: the shipped matrix manifest,
// one change at a time away from it, and the registry they are entered into.
#include "native/manifest_glyph.h"
#include "native/manifest_radicals.h"
#include "native/manifest_validation.h"

#include "core/json_node.h"
#include "core/regex_match.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vek::native {
namespace {

// Wraps the text in an array, because a QJsonDocument has an array or an object at its top and the
// tests also need bare values. For example 2 is parsed as [2], and element 0 is the number 2.
J parsed(const std::string& json)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(QByteArray::fromStdString("[" + json + "]"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return readJson(document.array()).items[0];
}

// Reads the manifest that lies beside the built plugin, anew on each call, so a test can change
// its copy without affecting others.
J eigenManifest()
{
    QFile file(QFileInfo(QStringLiteral(VEK_EIGEN_PLUGIN)).dir().filePath(QLatin1String(kManifestFileName)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return parsed(file.readAll().toStdString());
}

J radicals()
{
    J dictionary;
    EXPECT_TRUE(loadManifestRadicals(dictionary));
    return dictionary;
}

// Returns a reference into the manifest, so assigning to it changes the manifest itself. The index
// must exist, and the reference dies when the operations array is replaced or cleared.
J& operation(J& manifest, unsigned index)
{
    return manifest.memberRef("operations").items[index];
}

// A manifest of one library with count copies of the transpose operation,
// named <libraryId>.op_<n>.
J generatedManifest(const std::string& libraryId, unsigned count)
{
    J manifest = eigenManifest();
    manifest.memberRef("id") = J::fromStdString(libraryId);
    J& operations = manifest.memberRef("operations");
    // Copied by value because the clear() below destroys the element it comes from.
    const J model = operations.items[0];
    operations.items.clear();
    for (unsigned n = 0; n < count; ++n) {
        J copy = model;
        // An operation id has to start with its library's id and a dot, so the ids are rebuilt
        // from libraryId. For "ext.gen" and a count of 128 they run from ext.gen.op_0 to
        // ext.gen.op_127.
        copy.memberRef("id") = J::fromStdString(libraryId + ".op_" + std::to_string(n));
        operations.items.push_back(copy);
    }
    return manifest;
}

// Compared character for character, so even a change of spacing or attribute order fails. The
// three groups are the object Matrice at the left, the action Trasformare at the right and the
// smaller qualifier Trasposta above them. The raw strings need the delimiter x because the SVG
// itself contains a parenthesis followed by a quote, as in scale(1.25)", which would end a plain
// raw string.
const char kGoldenTransposeSvg[] =
    R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 72">)x"
    R"x(<g transform="translate(4 26) scale(1.25)"><path d="M3 3H29V29H3Z M12 3V29 M20 3V29 M3 12H29 M3 20H29" fill="none" stroke="#80cfff" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
    R"x(<g transform="translate(49 26) scale(1.25)"><path d="M3 8H25M19 2L25 8L19 14 M29 24H7M13 18L7 24L13 30" fill="none" stroke="#80cfff" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
    R"x(<g transform="translate(67 2) scale(0.7)"><path d="M3 3H29V29 M3 3L29 29 M8 16H16V8" fill="none" stroke="#80cfff" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
    R"x(</svg>)x";

// Multiply has no qualifier: two groups only.
const char kGoldenMultiplySvg[] =
    R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 72">)x"
    R"x(<g transform="translate(4 26) scale(1.25)"><path d="M3 3H29V29H3Z M12 3V29 M20 3V29 M3 12H29 M3 20H29" fill="none" stroke="#80cfff" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
    R"x(<g transform="translate(49 26) scale(1.25)"><path d="M6 6L26 26 M26 6L6 26" fill="none" stroke="#80cfff" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
    R"x(</svg>)x";

TEST(ManifestValidation, EigenManifestIsValidAndFillsTheRegistry)
{
    ManifestRegistry registry;
    // Has to stop the test on failure: the at() calls below throw when an operation is missing.
    ASSERT_EQ(validateLibraryManifest(registry, eigenManifest(), radicals()), QString());
    EXPECT_EQ(registry.libraryIds, std::set<std::string>{"ext.eigen"});
    ASSERT_EQ(registry.operations.size(), 10u);

    const NativeOperationInfo& transpose = registry.operations.at("ext.eigen.transpose");
    EXPECT_EQ(transpose.id, "ext.eigen.transpose");
    EXPECT_EQ(transpose.library, "ext.eigen");
    EXPECT_EQ(transpose.labelIt, "Trasponi matrice");
    EXPECT_EQ(transpose.labelEn, "Transpose matrix");
    EXPECT_EQ(transpose.summaryIt, "Scambia righe e colonne.\nMatrice densa non vuota, row-major. Anteprima VEK.");
    EXPECT_EQ(transpose.summaryEn, "Exchange rows and columns.\nNonempty dense row-major matrix. VEK preview.");
    // Each parameter is written as type, then name, separated by commas; the result type follows
    // the arrow.
    EXPECT_EQ(transpose.signature, "(float64[][] input) -> float64[][]");
    EXPECT_EQ(transpose.svg, kGoldenTransposeSvg);
    EXPECT_EQ(transpose.color, "#80cfff");

    const NativeOperationInfo& multiply = registry.operations.at("ext.eigen.multiply");
    EXPECT_EQ(multiply.signature, "(float64[][] a, float64[][] b) -> float64[][]");
    EXPECT_EQ(multiply.svg, kGoldenMultiplySvg);
}

TEST(ManifestValidation, SignatureWithoutParameters)
{
    J manifest = eigenManifest();
    // An empty list is a valid way to say that there are no parameters. Leaving the member out is
    // not, as the "no params" row of the table below shows.
    operation(manifest, 0).memberRef("params") = parsed("[]");
    operation(manifest, 0).memberRef("returns") = J::fromStdString("int64");
    ManifestRegistry registry;
    ASSERT_EQ(validateLibraryManifest(registry, manifest, radicals()), QString());
    EXPECT_EQ(registry.operations.at("ext.eigen.transpose").signature, "() -> int64");
}

// One step away from the valid manifest: apply changes the manifest in place, and message is the
// exact text the validator must then return.
struct Mutation {
    const char* name;
    std::function<void(J&)> apply;
    std::string message;  // "" when the changed manifest is still valid
};

// The lambda captures copies of both strings, since it runs long after this call has returned.
// Parsing waits until then too, so a typing error in the JSON fails inside the running test and
// not while the global table is being built. The table uses this both to replace a member and to
// add an unknown one such as author.
std::function<void(J&)> setTop(const std::string& key, const std::string& json)
{
    return [=](J& m) { m.memberRef(key) = parsed(json); };
}

std::function<void(J&)> setInFirst(const std::string& key, const std::string& json)
{
    return [=](J& m) { operation(m, 0).memberRef(key) = parsed(json); };
}

// Erasing a key that is not there does nothing, so a misspelt key would leave the manifest valid
// and the row would fail.
std::function<void(J&)> removeFromFirst(const std::string& key)
{
    return [=](J& m) { operation(m, 0).members.erase(key); };
}

// Reaches one level deeper, into the glyph member, and leaves the rest of the recipe as shipped.
std::function<void(J&)> setInFirstRecipe(const std::string& key, const std::string& json)
{
    return [=](J& m) { operation(m, 0).memberRef("glyph").memberRef(key) = parsed(json); };
}

// Adds the quotes only and escapes nothing, so the text must not contain quotes, backslashes or
// control characters.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The names differ, so only the number of parameters is under test. For 2 the result is
// [{"name":"p0","type":"int64"},{"name":"p1","type":"int64"}]; for 0 it is [].
std::string params(unsigned count)
{
    std::string list = "[";
    for (unsigned n = 0; n < count; ++n) {
        list += (n ? "," : "") + std::string(R"({"name":"p)") + std::to_string(n) + R"(","type":"int64"})";
    }
    return list + "]";
}

// Length limits come in pairs around the edge: "ext.eigen." has 10 bytes, so 86 more give the
// accepted 96 and 87 more the refused 97. The library id of 48 bytes needs a generated manifest,
// because changing only the top id would leave operation ids with the wrong prefix. Operation
// messages start with the operation's id; where that is missing or not a string, the message
// starts with the bare colon.
const Mutation kMutations[] = {
    {"author key", setTop("author", "\"me\""), "Unsupported manifest schema/version or fields"},
    {"version 2", setTop("version", "2"), "Unsupported manifest schema/version or fields"},
    {"version text", setTop("version", "\"1\""), "Unsupported manifest schema/version or fields"},
    {"schema", setTop("schema", "\"vek.library\""), "Unsupported manifest schema/version or fields"},
    {"not an object", [](J& m) { m = parsed("[1]"); }, "Unsupported manifest schema/version or fields"},
    {"one-word id", setTop("id", "\"eigen\""), "Invalid library ID/release"},
    {"capital id", setTop("id", "\"ext.Eigen\""), "Invalid library ID/release"},
    {"id of 49 bytes", setTop("id", quoted("ext." + std::string(45, 'e'))), "Invalid library ID/release"},
    {"id of 48 bytes", [](J& m) { m = generatedManifest("ext." + std::string(44, 'e'), 1); }, ""},
    {"two-number release", setTop("release", "\"0.2\""), "Invalid library ID/release"},
    {"release of 32 bytes", setTop("release", quoted("1.2." + std::string(28, '3'))), ""},
    {"release of 33 bytes", setTop("release", quoted("1.2." + std::string(29, '3'))), "Invalid library ID/release"},
    {"no release", [](J& m) { m.members.erase(std::string("release")); }, "Invalid library ID/release"},
    {"no operations", setTop("operations", "[]"), "Invalid operation count (1..128; registry max 1024)"},
    {"operations object", setTop("operations", "{}"), "Invalid operation count (1..128; registry max 1024)"},
    {"unexpected operation key", setInFirst("author", "\"me\""), "ext.eigen.transpose: Unexpected operation fields"},
    {"operation not an object", [](J& m) { operation(m, 0) = parsed("7"); }, ": Unexpected operation fields"},
    {"id without the dot", setInFirst("id", "\"ext.eigentranspose\""),
     "ext.eigentranspose: Invalid or duplicate operation ID"},
    {"library id later in the id", setInFirst("id", "\"ext.eigenx.ext.eigen.t\""),
     "ext.eigenx.ext.eigen.t: Invalid or duplicate operation ID"},
    {"capital in the id", setInFirst("id", "\"ext.eigen.Transpose\""),
     "ext.eigen.Transpose: Invalid or duplicate operation ID"},
    {"id of 97 bytes", setInFirst("id", quoted("ext.eigen." + std::string(87, 't'))),
     "ext.eigen." + std::string(87, 't') + ": Invalid or duplicate operation ID"},
    {"id not a string", setInFirst("id", "5"), ": Invalid or duplicate operation ID"},
    {"id of the next operation", [](J& m) { operation(m, 1).memberRef("id") = J::fromStdString("ext.eigen.transpose"); },
     "ext.eigen.transpose: Invalid or duplicate operation ID"},
    {"three-word id", setInFirst("id", "\"ext.eigen.dense.transpose\""), ""},
    {"id of 96 bytes", setInFirst("id", quoted("ext.eigen." + std::string(86, 't'))), ""},
    {"line feed in label_en", setInFirst("label_en", "\"Transpose\\nmatrix\""),
     "ext.eigen.transpose: Missing/invalid label_en"},
    {"empty help_it", setInFirst("help_it", "\"\""), "ext.eigen.transpose: Missing/invalid help_it"},
    {"tab in constraints_it", setInFirst("constraints_it", "\"a\\tb\""),
     "ext.eigen.transpose: Missing/invalid constraints_it"},
    {"no constraints_en", removeFromFirst("constraints_en"), "ext.eigen.transpose: Missing/invalid constraints_en"},
    {"label_it of 513 bytes", setInFirst("label_it", quoted(std::string(513, 'x'))),
     "ext.eigen.transpose: Missing/invalid label_it"},
    {"label_it of 512 bytes", setInFirst("label_it", quoted(std::string(512, 'x'))), ""},
    {"first bad text wins", [](J& m) {
         // Both texts are broken, with help_en changed first and also first in alphabetical order.
         // The message must still name label_en, so the order of the checks is the validator's
         // own.
         operation(m, 0).memberRef("help_en") = parsed("3");
         operation(m, 0).memberRef("label_en") = parsed("3");
     }, "ext.eigen.transpose: Missing/invalid label_en"},
    {"upper-case colour", setInFirst("color", "\"#80CFFF\""), ""},
    {"seven-digit colour", setInFirst("color", "\"#80cfff0\""),
     "ext.eigen.transpose: Only preview availability and RGB colors allowed"},
    {"colour name", setInFirst("color", "\"red\""), "ext.eigen.transpose: Only preview availability and RGB colors allowed"},
    {"stable availability", setInFirst("availability", "\"stable\""),
     "ext.eigen.transpose: Only preview availability and RGB colors allowed"},
    {"no availability", removeFromFirst("availability"),
     "ext.eigen.transpose: Only preview availability and RGB colors allowed"},
    {"16 parameters", setInFirst("params", params(16)), ""},
    {"17 parameters", setInFirst("params", params(17)), "ext.eigen.transpose: Invalid parameters or result type"},
    {"returns matrix64", setInFirst("returns", "\"matrix64\""), "ext.eigen.transpose: Invalid parameters or result type"},
    {"three ranks", setInFirst("returns", "\"float64[][][]\""), "ext.eigen.transpose: Invalid parameters or result type"},
    {"no params", removeFromFirst("params"), "ext.eigen.transpose: Invalid parameters or result type"},
    {"two parameters named a", setInFirst("params", R"([{"name":"a","type":"int64"},{"name":"a","type":"bool"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"parameter key", setInFirst("params", R"([{"name":"a","type":"int64","doc":"x"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"parameter without type", setInFirst("params", R"([{"name":"a"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"parameter name of 32 bytes", setInFirst("params", R"([{"name":")" + std::string(32, 'p') + R"(","type":"int64"}])"), ""},
    {"parameter name of 33 bytes", setInFirst("params", R"([{"name":")" + std::string(33, 'p') + R"(","type":"int64"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"parameter name", setInFirst("params", R"([{"name":"A","type":"int64"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"parameter type", setInFirst("params", R"([{"name":"a","type":"int32"}])"),
     "ext.eigen.transpose: Invalid or duplicate parameter"},
    {"recipe key", setInFirstRecipe("colour", "\"red\""), "ext.eigen.transpose: Invalid glyph recipe"},
    {"recipe not an object", setInFirst("glyph", "\"Matrice\""), "ext.eigen.transpose: Invalid glyph recipe"},
    {"unknown action", setInFirstRecipe("action", "\"Volare\""), "ext.eigen.transpose: Unknown radical: action/Volare"},
    {"action of another group", setInFirstRecipe("action", "\"Trasposta\""),
     "ext.eigen.transpose: Unknown radical: action/Trasposta"},
    {"unknown qualifier", setInFirstRecipe("qualifier", "\"Volare\""),
     "ext.eigen.transpose: Unknown radical: qualifier/Volare"},
    {"no object", [](J& m) { operation(m, 0).memberRef("glyph").members.erase(std::string("object")); },
     "ext.eigen.transpose: Unknown radical: object/"},
};

TEST(ManifestValidation, EachChangeGivesItsMessage)
{
    const J base = eigenManifest();
    const J dictionary = radicals();
    for (const Mutation& mutation : kMutations) {
        // A fresh copy for each row keeps the changes from adding up.
        J manifest = base;
        mutation.apply(manifest);
        // A new registry for each row as well: after a row that is accepted, the next one would
        // otherwise be refused as a duplicate library.
        ManifestRegistry registry;
        // A mismatch does not stop the loop, so one run shows every failing row, each with its
        // name.
        EXPECT_EQ(validateLibraryManifest(registry, manifest, dictionary).toStdString(), mutation.message)
            << mutation.name;
    }
}

TEST(ManifestValidation, OperationCountLimits)
{
    const J dictionary = radicals();
    ManifestRegistry fresh;
    EXPECT_EQ(validateLibraryManifest(fresh, generatedManifest("ext.gen", 128), dictionary), QString());
    // The registry holds 128 operations here and has room for 129 more, so this refusal comes from
    // the limit for a single library.
    EXPECT_EQ(validateLibraryManifest(fresh, generatedManifest("ext.big", 129), dictionary),
              "Invalid operation count (1..128; registry max 1024)");

    // Eight libraries of 125 operations fill the registry to 1000.
    ManifestRegistry registry;
    // Runs from 'a' to 'h', which makes eight library ids, ext.a to ext.h, and 8 * 125 = 1000
    // operations.
    for (char library = 'a'; library < 'i'; ++library) {
        ASSERT_EQ(validateLibraryManifest(registry, generatedManifest(std::string("ext.") + library, 125), dictionary),
                  QString());
    }
    ASSERT_EQ(registry.operations.size(), 1000u);
    // 25 operations are fine for one library, but 1000 + 25 = 1025 exceeds the total of 1024. The
    // refused library must add nothing, or the 24 tried next would no longer fit; 1000 + 24 = 1024
    // is exactly the maximum and is accepted.
    EXPECT_EQ(validateLibraryManifest(registry, generatedManifest("ext.y", 25), dictionary),
              "Invalid operation count (1..128; registry max 1024)");
    EXPECT_EQ(registry.operations.size(), 1000u);
    EXPECT_EQ(validateLibraryManifest(registry, generatedManifest("ext.z", 24), dictionary), QString());
    EXPECT_EQ(registry.operations.size(), ManifestRegistry::maxOperations);
}

TEST(ManifestValidation, DuplicateLibraryAndOperationIds)
{
    const J dictionary = radicals();
    ManifestRegistry registry;
    // Reserved ids count as taken although no operation in the registry has them. The shipped
    // manifest contains ext.eigen.norm, so it collides.
    registry.reservedIds = {"ext.eigen.norm"};
    EXPECT_EQ(validateLibraryManifest(registry, eigenManifest(), dictionary),
              "ext.eigen.norm: Invalid or duplicate operation ID");

    // The refused attempt must not have entered ext.eigen, otherwise the next validation would
    // report a duplicate library.
    registry.reservedIds.clear();
    J withNestedId = eigenManifest();
    operation(withNestedId, 0).memberRef("id") = J::fromStdString("ext.eigen.dense.transpose");
    ASSERT_EQ(validateLibraryManifest(registry, withNestedId, dictionary), QString());
    // This manifest also repeats operation ids that are registered by now, such as ext.eigen.norm.
    // The message names the library, so that check comes before those of the operations.
    EXPECT_EQ(validateLibraryManifest(registry, eigenManifest(), dictionary), "Duplicate library: ext.eigen");

    // Another library may not take an operation id registered before.
    J nested = generatedManifest("ext.eigen.dense", 1);
    // ext.eigen.dense.transpose has a valid prefix for both ext.eigen and ext.eigen.dense. The
    // prefix rule cannot tell the two owners apart, and only the lookup in the registry finds the
    // clash.
    operation(nested, 0).memberRef("id") = J::fromStdString("ext.eigen.dense.transpose");
    EXPECT_EQ(validateLibraryManifest(registry, nested, dictionary),
              "ext.eigen.dense.transpose: Invalid or duplicate operation ID");
    EXPECT_EQ(registry.libraryIds, std::set<std::string>{"ext.eigen"});
}

TEST(ManifestValidation, FailureLeavesTheRegistryUnchanged)
{
    const J dictionary = radicals();
    ManifestRegistry registry;
    // The registry starts with content of its own, so the test would notice both entries added by
    // the failed attempt and entries lost through it.
    ASSERT_EQ(validateLibraryManifest(registry, generatedManifest("ext.other", 3), dictionary), QString());
    const std::set<std::string> librariesBefore = registry.libraryIds;
    std::vector<std::string> operationsBefore;
    for (const auto& entry : registry.operations) operationsBefore.push_back(entry.first);

    J manifest = eigenManifest();
    // Index 9 is the last of the ten operations. The nine before it pass their checks first, so a
    // validator that entered operations as it went would leave them behind and be caught here.
    operation(manifest, 9).memberRef("color") = J::fromStdString("blue");
    EXPECT_EQ(validateLibraryManifest(registry, manifest, dictionary),
              "ext.eigen.eigenvalues: Only preview availability and RGB colors allowed");

    std::vector<std::string> operationsAfter;
    for (const auto& entry : registry.operations) operationsAfter.push_back(entry.first);
    EXPECT_EQ(operationsAfter, operationsBefore);
    EXPECT_EQ(registry.libraryIds, librariesBefore);
    // The same library, mended, is then accepted.
    EXPECT_EQ(validateLibraryManifest(registry, eigenManifest(), dictionary), QString());
}

TEST(ManifestGlyph, OnlyCheckedTextsReachThePicture)
{
    // After JSON decoding, the path of Bad contains a quote that would close the d attribute and
    // start a new one in the SVG. Long has 2049 characters. There is no qualifier group at all.
    const J dictionary = parsed(R"x({"object":{"Box":"M0 0H8","Bad":"M0 0\" onload=\"alert(1)","Long":")x"
                                + std::string(2049, '1') + R"x("},"action":{"Go":"M1 1L2 2"}})x");
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Box exists as an object only, so asking for it as a qualifier fails: names are looked up
    // within their group. A name with a line feed at its end does not count as Box, and a name
    // that is not a string is reported as empty.
    const Case cases[] = {
        {R"({"object":"Box","action":"Go"})", ""},
        {R"({"object":"Bad","action":"Go"})", "Unknown radical: object/Bad"},
        {R"({"object":"Long","action":"Go"})", "Unknown radical: object/Long"},
        {R"({"object":"Box","action":"Go","qualifier":"Box"})", "Unknown radical: qualifier/Box"},
        {R"({"object":"Box\n","action":"Go"})", "Unknown radical: object/Box\n"},
        {R"({"object":["Box"],"action":"Go"})", "Unknown radical: object/"},
    };
    for (const Case& c : cases) {
        // A known start value shows whether the output was written: a refused recipe must leave it
        // as it was, and the caller never gets half a picture.
        std::string svg = "untouched";
        EXPECT_EQ(buildManifestGlyphSvg(parsed(c.recipe), "#102030", dictionary, svg).toStdString(), c.message)
            << c.recipe;
        if (*c.message) {
            EXPECT_EQ(svg, "untouched") << c.recipe;
        }
    }
    // The recipe has no qualifier, which is allowed and gives two groups. The colour passed in
    // ends up in the stroke of both.
    std::string svg;
    ASSERT_EQ(buildManifestGlyphSvg(parsed(R"({"object":"Box","action":"Go"})"), "#102030", dictionary, svg), QString());
    EXPECT_EQ(svg, R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 72">)x"
                   R"x(<g transform="translate(4 26) scale(1.25)"><path d="M0 0H8" fill="none" stroke="#102030" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
                   R"x(<g transform="translate(49 26) scale(1.25)"><path d="M1 1L2 2" fill="none" stroke="#102030" stroke-width="2.3" stroke-linecap="round" stroke-linejoin="round"/></g>)x"
                   R"x(</svg>)x");
}

TEST(ManifestRadicals, DictionaryHoldsTheMatrixRadicalsAndOnlyUsablePaths)
{
    const J dictionary = radicals();
    // Group, name and path. Paths are compared as exact text, so redrawing a radical means
    // changing it here, and for those used by transpose and multiply in the expected pictures
    // above too.
    const char* const matrixRadicals[][3] = {
        {"object", "Matrice", "M3 3H29V29H3Z M12 3V29 M20 3V29 M3 12H29 M3 20H29"},
        {"action", "Trasformare", "M3 8H25M19 2L25 8L19 14 M29 24H7M13 18L7 24L13 30"},
        {"action", "Moltiplicare", "M6 6L26 26 M26 6L6 26"},
        {"action", "Creare", "M16 3V29 M3 16H29 M6 6L10 10 M22 22L26 26 M6 26L10 22 M22 10L26 6"},
        {"action", "Aggiungere", "M16 4V28 M4 16H28"},
        {"action", "Misurare", "M3 25A13 13 0 0 1 29 25 M16 23L23 11 M7 21L9 19 M16 8V11"},
        {"action", "Invertire", "M4 8H28L22 2 M28 8L22 14 M28 24H4L10 18 M4 24L10 30"},
        {"action", "Risolvere", "M3 10H12 M3 22H12 M16 16H29 M23 10L29 16L23 22"},
        {"action", "Decomporre", "M3 16H12 M12 16L27 4 M12 16H27 M12 16L27 28"},
        {"qualifier", "Trasposta", "M3 3H29V29 M3 3L29 29 M8 16H16V8"},
        {"qualifier", "Identità", "M3 3H29V29H3Z M7 7L25 25 M7 7H10 M15 15H18 M23 23H26"},
        {"qualifier", "Determinante", "M5 3V29 M27 3V29 M10 9H22 M10 16H22 M10 23H22"},
        {"qualifier", "Norma", "M3 3V29 M7 3V29 M25 3V29 M29 3V29 M12 9L20 23"},
        {"qualifier", "SVD", "M3 6H29 M3 16H22 M3 26H14"},
        {"qualifier", "Autovalori", "M4 28L14 4L26 28 M9 18H21"},
    };
    for (const auto& radical : matrixRadicals) {
        EXPECT_EQ(dictionary.member(radical[0]).member(radical[1]).text, radical[2]) << radical[1];
    }
    // Every entry can be drawn: paired with a known radical in the other slots.
    const std::string groups[] = {"object", "action", "qualifier"};
    for (const std::string& group : groups) {
        const J& entries = dictionary.member(group);
        // Without this check an empty or missing group would pass, as the loop below would have
        // nothing to do.
        EXPECT_FALSE(entries.members.empty()) << group;
        for (const auto& entry : entries.members) {
            // Starts from three names known to be valid and replaces just the one in the group
            // under test, so a refusal can only be due to that entry.
            J recipe = parsed(R"({"object":"Matrice","action":"Creare","qualifier":"SVD"})");
            recipe.memberRef(group) = J::fromStdString(entry.first.text());
            std::string svg;
            EXPECT_EQ(buildManifestGlyphSvg(recipe, "#000000", dictionary, svg), QString()) << entry.first.text();
        }
    }
}

TEST(ManifestRadicals, DictionaryHoldsExactlyTheNamedRadicalsAndDrawsEach)
{
    struct Group {
        const char* name;
        const char* transform;
        std::vector<std::string> radicals;
    };
    // The transform belongs to the group and not to the radical, so it tells in which slot a path
    // was drawn. Adding a radical to the dictionary or removing one means changing this table and
    // the total at the end.
    const Group groups[] = {
        {"object", "translate(4 26) scale(1.25)",
         {"Dato", "Contenitore", "Tempo", "Console", "Display", "File", "Testo", "Progresso", "Directory",
          "Superficie", "Bit", "Byte", "Lista", "Albero", "Database", "Terminale", "Tastiera", "Rete TCP", "Segnale",
          "Matrice"}},
        {"action", "translate(49 26) scale(1.25)",
         {"Leggere", "Scrivere", "Copiare", "Spostare", "Rimuovere", "Cercare", "Ordinare", "Filtrare", "Attendere",
          "Misurare", "Mostrare", "Formattare", "Elencare", "Dividere", "Rifilare", "Minuscolo", "Codificare",
          "Decodificare", "Convertire", "Riempire", "Disegnare", "and", "or", "xor", "not", "shl", "shr", "Aggiungere",
          "Inserire", "Ridimensionare", "Cancellare", "Posizionare", "Configurare", "Ripristinare", "Interrogare",
          "Svuotare", "Connettere", "Chiudere", "Trasformare", "Moltiplicare", "Creare", "Invertire", "Risolvere",
          "Decomporre"}},
        {"qualifier", "translate(67 2) scale(0.7)",
         {"Testo", "ASCII", "CSV", "HTML", "Immagine", "Intero", "point", "line", "rect", "circle", "Binario", "Riga",
          "Schermo", "Colori", "Attributi", "Visibilità", "Non bloccante", "Bloccante", "Disponibilità", "FIFO",
          "Connessione", "Ultimo", "Indice", "FFT", "Trasposta", "Identità", "Determinante", "Norma", "SVD",
          "Autovalori"}},
    };
    const J dictionary = radicals();
    std::set<std::string> groupNames;
    for (const auto& entry : dictionary.members) groupNames.insert(entry.first.text());
    // Comparing whole sets also catches an unexpected fourth group, which the loop over the table
    // would never visit.
    EXPECT_EQ(groupNames, (std::set<std::string>{"object", "action", "qualifier"}));

    std::size_t total = 0;
    for (const Group& group : groups) {
        const std::set<std::string> expected(group.radicals.begin(), group.radicals.end());
        // A set drops repeated names, so a name listed twice makes it smaller than the vector. The
        // comparison with the dictionary could not show that mistake.
        ASSERT_EQ(expected.size(), group.radicals.size()) << group.name;  // no name twice in the table
        total += expected.size();
        std::set<std::string> present;
        for (const auto& entry : dictionary.member(group.name).members) present.insert(entry.first.text());
        // Fails in both directions: for a name missing from the dictionary and for one the table
        // does not list.
        EXPECT_EQ(present, expected) << group.name;

        // Each radical drawn in its own slot of an otherwise fixed recipe lands
        // there with its own path.
        for (const std::string& name : group.radicals) {
            J recipe = parsed(R"({"object":"Matrice","action":"Creare","qualifier":"SVD"})");
            recipe.memberRef(group.name) = J::fromStdString(name);
            std::string svg;
            const std::string message = buildManifestGlyphSvg(recipe, "#336699", dictionary, svg).toStdString();
            // A refused recipe leaves svg empty, so searching it would only add a second failure
            // for the same cause.
            if (!message.empty()) {
                ADD_FAILURE() << message;
                continue;
            }
            // Joins transform and path into one search text, so a path drawn in the wrong slot is
            // not found. The path is looked up within its group because a name can occur in two:
            // Testo is both an object and a qualifier.
            const std::string drawn = std::string("<g transform=\"") + group.transform + "\"><path d=\""
                                      + dictionary.member(group.name).member(name).text + "\" fill=\"none\"";
            EXPECT_NE(svg.find(drawn), std::string::npos) << group.name << "/" << name;
        }
    }
    // 20 objects, 44 actions and 30 qualifiers; Testo counts twice, once for each of its groups.
    EXPECT_EQ(total, 94u);
}

TEST(ManifestStrings, PlainStringsAndTypeLiteralsAtTheirLimits)
{
    struct Case {
        J node;
        bool plainWithin4;
    };
    // The limit passed below is 4, so "abcd" just fits and "abcde" does not. "à b" fits as well:
    // it has three characters but four bytes in UTF-8. The string with a zero byte is built with
    // its length, since a plain C string would end after the "a".
    const Case plainCases[] = {
        {J::fromStdString("a"), true},          {J::fromStdString("abcd"), true},
        {J::fromStdString("abcde"), false},     {J::fromStdString(""), false},
        {J::fromStdString("a\rb"), false},      {J::fromStdString("a\nb"), false},
        {J::fromStdString("a\tb"), false},      {J::fromStdString(std::string("a\0b", 3)), false},
        {J::fromStdString("à b"), true},        {parsed("12"), false},
        {parsed("null"), false},                {parsed("[\"a\"]"), false},
    };
    for (const Case& c : plainCases) EXPECT_EQ(J::isPlainString(c.node, 4), c.plainWithin4) << c.node.text;

    // A type is one of four scalar names with at most two pairs of brackets after it. Nothing else
    // may follow, not even a space, and capitals are refused.
    const std::pair<const char*, bool> typeCases[] = {
        {"bool", true},        {"int64", true},          {"float64", true},   {"string", true},
        {"float64[]", true},   {"string[][]", true},     {"float64[][][]", false},
        {"int32", false},      {"float64[", false},      {"int64 ", false},   {"matrix64", false},
        {"", false},           {"Float64", false},       {"int64[]x", false},
    };
    for (const auto& [text, valid] : typeCases) EXPECT_EQ(J::isTypeLiteral(J::fromStdString(text)), valid) << text;
    // A node that is not a string is refused too, whatever its value.
    EXPECT_FALSE(J::isTypeLiteral(parsed("1")));
}

TEST(ManifestStrings, RegexMatchesTheWholeText)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // The whole text has to match. With anchors merely put around the pattern, ^a|b$ would accept
    // "ab" because it starts with "a"; the alternation must be grouped first. The "ext\n" case
    // matters because in many regex dialects $ also matches just before a final line feed.
    const Case cases[] = {
        {"ext.eigen", "[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+", true},
        {"ext.eigen.", "[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+", false},
        {"xext", "ext", false},
        {"ext\n", "ext", false},
        {"ab", "a|b", false},  // the alternation as a whole is anchored
        {"b", "a|b", true},
        {"0.2.0", "[0-9]+\\.[0-9]+\\.[0-9]+", true},
        {"0x2.0", "[0-9]+\\.[0-9]+\\.[0-9]+", false},
        {"a", "(", false},  // an invalid pattern matches nothing
    };
    for (const Case& c : cases) EXPECT_EQ(regexFullMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

}  // namespace
}  // namespace vek::native
