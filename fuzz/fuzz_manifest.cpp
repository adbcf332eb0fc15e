// Feeds manifests, and radical dictionaries, to validateLibraryManifest and
// to the glyph picture builder. The input is a manifest's JSON text,
// optionally followed by a NUL byte and the JSON text of a radical
// dictionary that replaces the built-in one. A refused manifest leaves the
// registry exactly as it was; an accepted one adds its library and its
// operations and nothing else; every picture built holds only the elements,
// attributes and checked values of the glyph format.
#include "core/json_node.h"
#include "core/regex_match.h"
#include "native/manifest_glyph.h"
#include "native/manifest_radicals.h"
#include "native/manifest_validation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace vek::native {
namespace {

[[noreturn]] void report(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// ok reports only whether the text parsed. A document that is not an object is read as an array,
// so a manifest of the wrong kind still reaches the code under test.
J parsedNode(const QByteArray& text, bool& ok)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(text, &error);
    ok = error.error == QJsonParseError::NoError;
    if (!ok) return J();
    return document.isObject() ? readJson(document.object()) : readJson(document.array());
}

const J& builtInRadicals()
{
    // Loaded on first use and kept for the later inputs of the process; a failed load aborts,
    // since checks against an empty dictionary would mean little.
    static const J dictionary = [] {
        J loaded;
        if (!loadManifestRadicals(loaded)) report("the radical dictionary did not load", "");
        return loaded;
    }();
    return dictionary;
}

// The registry starts with a reserved id, a library and an operation, so that a lost entry shows
// up as well as an added one. Each call builds an equal, separate registry.
ManifestRegistry seededRegistry()
{
    ManifestRegistry registry;
    registry.reservedIds = {"flow.if", "io.output"};
    registry.libraryIds = {"ext.seed"};
    NativeOperationInfo info;
    info.id = "ext.seed.op";
    info.library = "ext.seed";
    registry.operations.emplace(info.id, info);
    return registry;
}

std::set<std::string> operationIds(const ManifestRegistry& registry)
{
    std::set<std::string> ids;
    for (const auto& entry : registry.operations) ids.insert(entry.first);
    return ids;
}

// Any element other than svg and g is judged by the path list; checkPicture has already reported
// names outside the three.
bool isAllowedAttribute(const QStringRef& element, const QStringRef& name)
{
    if (element == QLatin1String("svg")) return name == QLatin1String("viewBox");
    if (element == QLatin1String("g")) return name == QLatin1String("transform");
    static const char* const pathAttributes[] = {"d", "fill", "stroke", "stroke-width", "stroke-linecap",
                                                 "stroke-linejoin"};
    for (const char* allowed : pathAttributes) {
        if (name == QLatin1String(allowed)) return true;
    }
    return false;
}

// The picture is one svg element holding g elements, each with one path,
// with no attribute but the format's and no text; stroke and d are checked.
void checkPicture(const std::string& svg)
{
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    int groups = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Character data includes white space, so even a line break between two elements is
        // reported.
        if (reader.isCharacters() || reader.isComment() || reader.isProcessingInstruction() || reader.isDTD()) {
            report("text or markup in the picture", svg);
        }
        if (!reader.isStartElement()) continue;
        const QStringRef name = reader.name();
        if (name != QLatin1String("svg") && name != QLatin1String("g") && name != QLatin1String("path")) {
            report("unexpected element in the picture", svg);
        }
        // The comparison adds 1 for a g element and 0 for the others.
        groups += name == QLatin1String("g");
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (!isAllowedAttribute(name, attribute.name())) report("unexpected attribute in the picture", svg);
        }
        const std::string stroke = reader.attributes().value(QLatin1String("stroke")).toString().toStdString();
        const std::string path = reader.attributes().value(QLatin1String("d")).toString().toStdString();
        // A missing attribute reads as an empty string, which neither pattern matches, so each
        // path must carry both stroke and d.
        if (name == QLatin1String("path")
            && (!regexFullMatch(stroke, "#[0-9a-fA-F]{6}") || !regexFullMatch(path, "[MmLlHhVvCcSsQqTtAaZz0-9., +\\-]+"))) {
            report("unchecked stroke or path in the picture", svg);
        }
    }
    // atEnd also becomes true on a parse error, so the loop ends on broken markup and the error is
    // seen only here.
    if (reader.hasError() || groups < 2 || groups > 3) report("malformed picture", svg);
}

// Builds each operation's picture directly, so recipes are exercised even when validation refuses
// the manifest as a whole. An empty message from the builder means success; a refused recipe
// leaves nothing to check.
void checkRecipes(const J& manifest, const J& radicals)
{
    for (const J& operation : manifest.member("operations").items) {
        std::string svg;
        if (buildManifestGlyphSvg(operation.member("glyph"), "#a0B1c2", radicals, svg).isEmpty()) checkPicture(svg);
    }
}

void checkValidation(const J& manifest, const J& radicals)
{
    ManifestRegistry registry = seededRegistry();
    const QString message = validateLibraryManifest(registry, manifest, radicals);
    // A second seeded registry stands for the state before the call, since validation works on the
    // first one in place.
    const ManifestRegistry before = seededRegistry();
    if (!message.isEmpty()) {
        // Only the ids are compared, not the contents of the operation records.
        if (registry.libraryIds != before.libraryIds || operationIds(registry) != operationIds(before)) {
            report("a refused manifest changed the registry", message.toStdString());
        }
        return;
    }
    // The expected sets are the seeded ids plus those the manifest names, so both a missing and a
    // surplus registration make them differ.
    std::set<std::string> expectedLibraries = before.libraryIds;
    expectedLibraries.insert(manifest.member("id").text);
    std::set<std::string> expectedOperations = operationIds(before);
    for (const J& operation : manifest.member("operations").items) expectedOperations.insert(operation.member("id").text);
    if (registry.libraryIds != expectedLibraries || operationIds(registry) != expectedOperations) {
        report("an accepted manifest registered something else", manifest.member("id").text);
    }
    for (const auto& entry : registry.operations) {
        // The library filter passes over the seeded operation, which was given no picture.
        if (entry.second.library == manifest.member("id").text) checkPicture(entry.second.svg);
    }
}

}  // namespace
}  // namespace vek::native

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vek::native;
    // The limit is doubled because one input can carry two JSON texts; the test also precedes the
    // narrowing of size to int.
    if (size > kMaxManifestBytes * 2) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    // The first NUL splits the input: in "{}", NUL, "{}" separator is 2, so left(2) is the
    // manifest and mid(3) the dictionary. Without a NUL the whole input is the manifest.
    const int separator = input.indexOf('\0');
    bool ok = false;
    const vek::J manifest = parsedNode(separator < 0 ? input : input.left(separator), ok);
    if (!ok) return 0;
    vek::J ownRadicals;
    if (separator >= 0) {
        ownRadicals = parsedNode(input.mid(separator + 1), ok);
        if (!ok) return 0;
    }
    // The built-in dictionary is loaded only when an input brings none of its own.
    const vek::J& radicals = separator >= 0 ? ownRadicals : builtInRadicals();
    checkRecipes(manifest, radicals);
    checkValidation(manifest, radicals);
    return 0;
}
