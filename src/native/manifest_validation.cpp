/*
 * Decides whether a library's manifest may enter the registry and turns its operations into the
 * records kept there. validateLibraryManifest checks the header, the library id and release, and
 * the operation count, then passes each operation to checkOperation. That runs the field checks in
 * a fixed order, has the glyph picture built and puts the finished record into a pending map. The
 * registry is only read during all this; the pending records and the library id are entered once
 * every operation has passed.
 */
#include "native/manifest_validation.h"

#include "core/json_node.h"
#include "core/regex_match.h"
#include "core/utf8_text.h"
#include "native/manifest_glyph.h"
#include "native/manifest_signature.h"

#include <initializer_list>
#include <set>
#include <string_view>

namespace vek::native {

namespace {

// Needs at least one dot: "a.b" matches, "a" does not. Operation ids are held to the same pattern,
// with a larger byte limit.
const std::string kLibraryIdPattern = "[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+";
const std::string kReleasePattern = "[0-9]+\\.[0-9]+\\.[0-9]+";
const std::string kColorPattern = "#[0-9a-fA-F]{6}";
const std::string kParamNamePattern = "[a-z][a-z0-9_]*";

constexpr std::size_t kMaxLibraryIdBytes = 48;
constexpr std::size_t kMaxReleaseBytes = 32;
constexpr std::size_t kMaxOperationIdBytes = 96;
constexpr std::size_t kMaxTextBytes = 512;
// "#" and six hexadecimal digits.
constexpr std::size_t kMaxColorBytes = 7;
constexpr std::size_t kMaxParamNameBytes = 32;
constexpr std::size_t kMaxOperationsPerManifest = 128;
constexpr std::size_t kMaxParams = 16;

using Keys = std::initializer_list<std::string_view>;

const Keys kManifestKeys = {"schema", "version", "id", "release", "operations"};
const Keys kOperationKeys = {"id", "label_it", "label_en", "help_it", "help_en", "params", "returns",
                             "glyph", "color", "availability", "constraints_it", "constraints_en"};
// firstInvalidText goes through these in order, so the order decides which key is named when
// several texts are invalid.
const Keys kTextKeys = {"label_it", "label_en", "help_it", "help_en", "constraints_it", "constraints_en"};
const Keys kParamKeys = {"name", "type"};
const Keys kGlyphKeys = {"object", "action", "qualifier"};

using Pending = std::map<std::string, NativeOperationInfo>;

// An object whose keys, compared as bytes, are all among allowed.
bool isObjectWithKeysAmong(const J& node, const Keys& allowed)
{
    // Only surplus keys are refused here. A missing key passes, and is left to the checks on that
    // key's value.
    if (node.type != J::Type::Object) return false;
    for (const auto& entry : node.members) {
        const std::string_view key = entry.first.text();
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (!known) return false;
    }
    return true;
}

bool isStringEqual(const J& node, std::string_view expected)
{
    return node.type == J::Type::String && node.text == expected;
}

bool isPatternString(const J& node, std::size_t byteLimit, const std::string& pattern)
{
    return J::isPlainString(node, byteLimit) && regexFullMatch(node.text, pattern);
}

bool hasSupportedHeader(const J& manifest)
{
    if (!isObjectWithKeysAmong(manifest, kManifestKeys)) return false;
    const J& version = manifest.member("version");
    return isStringEqual(manifest.member("schema"), "vek.library.manifest")
           && version.type == J::Type::Number && version.text == "1";
}

bool isOperationCountAllowed(const J& operations, const ManifestRegistry& registry)
{
    if (operations.type != J::Type::Array) return false;
    const std::size_t count = operations.items.size();
    // The whole manifest must fit beside what is already registered: with 1000 operations in the
    // registry, 24 more are accepted and 25 are refused.
    return count >= 1 && count <= kMaxOperationsPerManifest
           && count + registry.operations.size() <= ManifestRegistry::maxOperations;
}

bool isNewOperationId(const J& id, const std::string& libraryId, const ManifestRegistry& registry,
                      const Pending& pending)
{
    if (!isPatternString(id, kMaxOperationIdBytes, kLibraryIdPattern)) return false;
    // The dot closes the library's name. For library "a.b" the id "a.b.c" passes, while "a.bc.d"
    // and "a.b" itself do not.
    const std::string prefix = libraryId + '.';
    // The registry knows operations of manifests accepted earlier; pending is needed to catch an
    // id used twice within this manifest.
    return id.text.compare(0, prefix.size(), prefix) == 0 && !registry.reservedIds.count(id.text)
           && !registry.operations.count(id.text) && !pending.count(id.text);
}

// The first of the six texts that is not a plain string, or "" when all are.
std::string_view firstInvalidText(const J& operation)
{
    for (std::string_view key : kTextKeys) {
        if (!J::isPlainString(operation.member(key), kMaxTextBytes)) return key;
    }
    // An empty view means no failure, which works because none of the keys is empty. The views
    // point at string literals, so a returned key stays valid.
    return {};
}

bool hasPreviewAndColor(const J& operation)
{
    return isStringEqual(operation.member("availability"), "preview")
           && isPatternString(operation.member("color"), kMaxColorBytes, kColorPattern);
}

bool hasParamsAndResult(const J& operation)
{
    const J& params = operation.member("params");
    // An empty parameter list is allowed. Establishing here that params is an array lets
    // hasValidParams go straight to its items.
    return params.type == J::Type::Array && params.items.size() <= kMaxParams
           && J::isTypeLiteral(operation.member("returns"));
}

bool hasValidParams(const J& params)
{
    std::set<std::string> names;
    for (const J& param : params.items) {
        if (!isObjectWithKeysAmong(param, kParamKeys)) return false;
        const J& name = param.member("name");
        if (!isPatternString(name, kMaxParamNameBytes, kParamNamePattern)) return false;
        // insert reports false in second when the name was already there, which is how a repeated
        // parameter name is found.
        if (!names.insert(name.text).second || !J::isTypeLiteral(param.member("type"))) return false;
    }
    return true;
}

// Copies the texts without testing them, so it may only be called for an operation that has passed
// the checks in checkOperation.
NativeOperationInfo operationInfo(const J& operation, const std::string& libraryId, std::string svg)
{
    NativeOperationInfo info;
    info.id = operation.member("id").text;
    info.library = libraryId;
    info.labelIt = operation.member("label_it").text;
    info.labelEn = operation.member("label_en").text;
    info.summaryIt = operation.member("help_it").text + '\n' + operation.member("constraints_it").text;
    info.summaryEn = operation.member("help_en").text + '\n' + operation.member("constraints_en").text;
    info.signature = manifestSignature(operation.member("params"), operation.member("returns").text);
    info.svg = std::move(svg);
    info.color = operation.member("color").text;
    return info;
}

// Checks one operation and adds it to pending; the message without the
// operation id on failure.
QString checkOperation(const J& operation, const std::string& libraryId, const ManifestRegistry& registry,
                       const J& radicals, Pending& pending)
{
    // The first failing check gives the message, and later steps rely on earlier ones: the
    // parameters are known to be an array before they are walked, and the colour is known to match
    // its pattern before it is written into the picture.
    if (!isObjectWithKeysAmong(operation, kOperationKeys)) return QStringLiteral("Unexpected operation fields");
    if (!isNewOperationId(operation.member("id"), libraryId, registry, pending)) {
        return QStringLiteral("Invalid or duplicate operation ID");
    }
    const std::string_view invalidText = firstInvalidText(operation);
    if (!invalidText.empty()) {
        // A string_view carries its length and need not end in a null character, so the length is
        // passed along.
        return QStringLiteral("Missing/invalid ") + QLatin1String(invalidText.data(), int(invalidText.size()));
    }
    if (!hasPreviewAndColor(operation)) return QStringLiteral("Only preview availability and RGB colors allowed");
    if (!hasParamsAndResult(operation)) return QStringLiteral("Invalid parameters or result type");
    if (!hasValidParams(operation.member("params"))) return QStringLiteral("Invalid or duplicate parameter");
    const J& recipe = operation.member("glyph");
    // Only the recipe's keys are checked at this point; whether its radicals exist in the
    // dictionary is found out while the picture is built.
    if (!isObjectWithKeysAmong(recipe, kGlyphKeys)) return QStringLiteral("Invalid glyph recipe");
    std::string svg;
    const QString radicalError = buildManifestGlyphSvg(recipe, operation.member("color").text, radicals, svg);
    if (!radicalError.isEmpty()) return radicalError;
    NativeOperationInfo info = operationInfo(operation, libraryId, std::move(svg));
    // The id is copied first because info is moved in the next call, and the key must not be read
    // from a record that is being moved.
    const std::string id = info.id;
    pending.emplace(id, std::move(info));
    return QString();
}

// The text of an operation's "id" node, empty when it is not a string.
std::string operationIdText(const J& operation)
{
    // The failure being reported may be about the id itself, so its type cannot be taken for
    // granted here.
    const J& id = operation.member("id");
    return id.type == J::Type::String ? id.text : std::string();
}

}  // namespace

QString joinManifestError(const std::string& operationId, const QString& message)
{
    return decodeUtf8(operationId) + QStringLiteral(": ") + message;
}

QString validateLibraryManifest(ManifestRegistry& registry, const J& manifest, const J& radicals)
{
    if (!hasSupportedHeader(manifest)) return QStringLiteral("Unsupported manifest schema/version or fields");
    const J& libraryId = manifest.member("id");
    if (!isPatternString(libraryId, kMaxLibraryIdBytes, kLibraryIdPattern)
        || !isPatternString(manifest.member("release"), kMaxReleaseBytes, kReleasePattern)) {
        return QStringLiteral("Invalid library ID/release");
    }
    if (registry.libraryIds.count(libraryId.text)) return QStringLiteral("Duplicate library: ") + decodeUtf8(libraryId.text);
    const J& operations = manifest.member("operations");
    if (!isOperationCountAllowed(operations, registry)) {
        return QStringLiteral("Invalid operation count (1..128; registry max 1024)");
    }
    // Collects the accepted operations apart from the registry. If the third operation fails, the
    // first two are dropped with this map.
    Pending pending;
    for (const J& operation : operations.items) {
        const QString message = checkOperation(operation, libraryId.text, registry, radicals, pending);
        if (!message.isEmpty()) return joinManifestError(operationIdText(operation), message);
    }
    // merge moves over only entries whose key is not yet present. Here that is all of them, since
    // isNewOperationId compared each id with the registry.
    registry.operations.merge(pending);
    registry.libraryIds.insert(libraryId.text);
    return QString();
}

}  // namespace vek::native
