/*
 * Validates and runs the statements that move text, bytes, grey images and directory listings
 * between program values and the FileServices functions. checkFileIo tests operand types,
 * writability and use in concurrent branches ahead of a run. executeFileIo vets the file name and
 * dispatches through kFileStatements, while io.listdir branches off first because it takes a
 * folder and fills two outputs. The reading statements resolve their target, call the service,
 * check the size of the result and store last, so a refusal leaves the target as it was. An empty
 * service function means the access was not granted. Code after callbacks.raise relies on it not
 * returning.
 */
#include "libraries/file_operations.h"

#include "core/check_context.h"
#include "core/json_node.h"
#include "core/member_keys.h"
#include "libraries/drawing.h"
#include "values/runtime_limits.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The services' own failures are plain exceptions that the statement executor
// turns into run errors at the current location; each service call is
// therefore preceded by locateAt, so that they are reported at the statement.

namespace vek::library {

namespace {

const std::string kListDirectory = "io.listdir";
// In bytes. Bounds each text field of a listing as well as its error text; exactly 4096 still
// passes.
constexpr std::size_t kMaxDirectoryText = 4096;
// Must match the number of pairs in directoryListingSchema() and of fields in directoryRow. A
// header row holds twice as many cells, 12, since each column contributes its name and its type.
constexpr std::size_t kSchemaColumns = 6;

// With "Binary size", 11 and 10 the text is "Binary size limit exceeded: requested 11, maximum
// 10".
std::string limitMessage(const char* what, std::uint64_t requested, std::uint64_t maximum)
{
    return what + std::string(" limit exceeded: requested ") + std::to_string(requested) + ", maximum " +
           std::to_string(maximum);
}

Value stringValue(const std::string& text)
{
    Value value;
    value.type = commonTypes().string;
    value.setText(text);
    return value;
}

// Widens each byte to one int64 in 0..255. A count of 0 gives an empty array that still has its
// type.
Value int64Array(const std::uint8_t* bytes, std::size_t count)
{
    Value array;
    array.type = commonTypes().int64Array;
    array.setInt64Elements(std::vector<std::int64_t>(bytes, bytes + count));
    return array;
}

// Row r is cut from the flat pixels at r * width, so with width 3 row 2 starts at byte 6. The
// caller must have made sure that pixels holds width * height bytes, as nothing here checks it.
Value greyMatrix(const GrayImage& image)
{
    static const TypeName matrixType("int64[][]");
    std::vector<Value> rows;
    rows.reserve(image.height);
    for (std::uint64_t row = 0; row < image.height; ++row)
        rows.push_back(int64Array(image.pixels.data() + row * image.width, image.width));
    Value matrix;
    matrix.type = matrixType;
    matrix.setElements(std::move(rows));
    return matrix;
}

// Called before the service is, so that a read-only target is refused without any file access.
ValueReference writableTarget(const J& node, const RuntimeCallbacks& callbacks, const char* readOnlyMessage)
{
    ValueReference target = callbacks.resolve(node.member(keys::kTarget));
    if (!target.writable) callbacks.raise(readOnlyMessage);
    return target;
}

// Must come before any width * height product: the test itself cannot overflow, and it bounds the
// sides for the products that follow.
void requireImageLimits(std::uint64_t width, std::uint64_t height, const RuntimeCallbacks& callbacks)
{
    if (!imageFitsLimits(width, height)) callbacks.raise(imageLimitMessage(width, height));
}

// ---- The five statements on one named file ----

void readTextStatement(const J& node, const std::string& name, const FileServices& services,
                       const RuntimeCallbacks& callbacks)
{
    const ValueReference target = writableTarget(node, callbacks, "Read-only file read target");
    if (!services.readText) callbacks.raise("File access not authorized");
    callbacks.locateAt(node);
    const std::string text = services.readText(name);
    // A text of exactly textBytes bytes passes; a longer one is refused whole, never stored in
    // part.
    if (text.size() > runtimeLimits().textBytes) callbacks.raise("File size limit exceeded");
    callbacks.store(target, stringValue(text));
}

// The value is evaluated and measured before the grant is looked at, so an error in the value
// expression is reported ahead of a missing authorization. writeImageStatement does it the other
// way round.
void writeTextStatement(const J& node, const std::string& name, const FileServices& services,
                        const RuntimeCallbacks& callbacks)
{
    const std::string text = callbacks.evaluate(node.member(keys::kValue)).text();
    if (text.size() > runtimeLimits().textBytes) callbacks.raise("File size limit exceeded");
    if (!services.writeText) callbacks.raise("File access not authorized");
    callbacks.locateAt(node);
    services.writeText(name, text);
}

void readBinaryStatement(const J& node, const std::string& name, const FileServices& services,
                         const RuntimeCallbacks& callbacks)
{
    const ValueReference target = writableTarget(node, callbacks, "Read-only binary target");
    // Bytes come through the same service as text, so granting readText grants both io.read and
    // io.binary_read.
    if (!services.readText) callbacks.raise("Binary access not authorized");
    callbacks.locateAt(node);
    const std::string bytes = services.readText(name);
    const RuntimeLimits& limits = runtimeLimits();
    // The array itself takes one container node besides one for each byte, hence >= here and the -
    // 1 below. With containerNodes at 10 and a larger textBytes, 9 bytes pass and 10 are refused
    // with "maximum 9".
    if (bytes.size() > limits.textBytes || bytes.size() >= limits.containerNodes) {
        const std::uint64_t maximum = std::min(limits.textBytes, limits.containerNodes - 1);
        callbacks.raise(limitMessage("Binary size", bytes.size(), maximum));
    }
    // Read as unsigned bytes, so that 0xFF becomes 255 even where plain char is signed and would
    // give -1.
    callbacks.store(target, int64Array(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void readImageStatement(const J& node, const std::string& name, const FileServices& services,
                        const RuntimeCallbacks& callbacks)
{
    const ValueReference target = writableTarget(node, callbacks, "Read-only image target");
    if (!services.readImage) callbacks.raise("Image access not authorized");
    callbacks.locateAt(node);
    const GrayImage image = services.readImage(name);
    requireImageLimits(image.width, image.height, callbacks);
    // greyMatrix indexes the pixels by width and height alone; a shorter buffer would be read past
    // its end.
    if (image.pixels.size() != image.width * image.height) callbacks.raise("Invalid decoded pixel count");
    callbacks.store(target, greyMatrix(image));
}

// The rows of an int64[][] value as a grey image: rectangular, every pixel an int64 in 0..255.
GrayImage imageOf(const Value& value, const RuntimeCallbacks& callbacks)
{
    const std::vector<Value>& rows = value.elements();
    GrayImage image;
    image.height = rows.size();
    // The first row sets the width that the other rows are held to; a matrix without rows becomes
    // a 0 x 0 image.
    image.width = rows.empty() ? 0 : rows.front().elementCount();
    requireImageLimits(image.width, image.height, callbacks);
    // All row lengths are compared before any pixel is read, which keeps elementValue(i) in range
    // below.
    for (const Value& row : rows) {
        if (row.elementCount() != image.width) callbacks.raise("Nonrectangular image");
    }
    image.pixels.reserve(image.width * image.height);
    for (const Value& row : rows) {
        for (std::size_t i = 0; i < image.width; ++i) {
            const Value pixel = row.elementValue(i);
            // The type is tested first, so intValue is taken from an int64 only; the range then
            // makes the narrowing to one byte lossless.
            if (pixel.type != commonTypes().int64 || pixel.intValue() < 0 || pixel.intValue() > 255)
                callbacks.raise("Image pixel outside 0..255");
            image.pixels.push_back(static_cast<std::uint8_t>(pixel.intValue()));
        }
    }
    return image;
}

void writeImageStatement(const J& node, const std::string& name, const FileServices& services,
                         const RuntimeCallbacks& callbacks)
{
    if (!services.writeImage) callbacks.raise("Image write not authorized");
    // The whole matrix is converted before the service is called, so a bad pixel in the last row
    // still means that nothing is written.
    const GrayImage image = imageOf(callbacks.evaluate(node.member(keys::kValue)), callbacks);
    callbacks.locateAt(node);
    services.writeImage(name, image);
}

using FileStatement = void (*)(const J& node, const std::string& name, const FileServices& services,
                               const RuntimeCallbacks& callbacks);

// One dispatch entry: the statement kind and the function that runs it once the file name has been
// vetted.
struct FileStatementRow {
    const char* kind;
    FileStatement run;
};

// io.listdir is not in the table because it has no file operand. A kind added here is at once
// accepted by isIoOperation, but its operand checks have to be added to checkNamedFile.
constexpr std::array<FileStatementRow, 5> kFileStatements = {{
    {"io.read", &readTextStatement},
    {"io.write", &writeTextStatement},
    {"io.binary_read", &readBinaryStatement},
    {"io.image_read", &readImageStatement},
    {"io.image_write", &writeImageStatement},
}};

// Returns null for an unknown kind and for io.listdir. The pointer stays valid for the whole run,
// since the table has static storage.
const FileStatementRow* findFileStatement(const std::string& kind)
{
    for (const FileStatementRow& row : kFileStatements) {
        if (kind == row.kind) return &row;
    }
    return nullptr;
}

// ---- io.listdir ----

// For each header column, the index of its schema column; every schema column exactly once.
std::vector<std::size_t> headerColumns(const Value& database, const RuntimeCallbacks& callbacks)
{
    const std::vector<std::pair<std::string, std::string>>& schema = directoryListingSchema();
    // The first row of a database value is its header, so even a database without data rows must
    // have one row.
    if (database.elementCount() == 0) callbacks.raise("Invalid directory schema");
    const std::vector<Value>& header = database.elements().front().elements();
    // Twelve cells taken in pairs and no column twice means that all six schema columns are
    // present, so no separate test for a missing one is needed.
    if (header.size() != 2 * kSchemaColumns) callbacks.raise("Invalid directory schema");
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < header.size(); i += 2) {
        // Name and type must both match. A header that begins name, string, bytes, int64 yields
        // the indexes 1 and 4.
        const auto found = std::find(schema.begin(), schema.end(), std::make_pair(header[i].text(), header[i + 1].text()));
        if (found == schema.end()) callbacks.raise("Invalid directory schema");
        const auto column = static_cast<std::size_t>(found - schema.begin());
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            callbacks.raise("Duplicate directory column");
        columns.push_back(column);
    }
    return columns;
}

bool isListedKind(const std::string& kind)
{
    return kind == "file" || kind == "directory" || kind == "skipped";
}

// A listed entry must lie directly in the folder that was asked for.
bool isReturnedPathValid(const DirectoryEntry& entry, const std::string& folder)
{
    // For folder "a/b" and name "c.txt" the path has to be "a/b/c.txt"; for the empty folder it is
    // the name alone.
    const std::string expected = folder.empty() ? entry.name : folder + "/" + entry.name;
    // The slash test is needed as well: a name "x/y" would join to a matching path and yet lie one
    // folder deeper.
    return isSafeRelativePath(entry.path) && entry.path == expected && !entry.name.empty() &&
           entry.name.find('/') == std::string::npos;
}

Value directoryRow(const DirectoryEntry& entry, const std::string& folder, const std::vector<std::size_t>& columns,
                   const RuntimeCallbacks& callbacks)
{
    if (entry.bytes < 0 || !isListedKind(entry.kind)) callbacks.raise("Invalid directory metadata");
    // Skipped entries are exempt, because an unusable name or path can be the very reason they
    // were skipped.
    if (entry.kind != "skipped" && !isReturnedPathValid(entry, folder))
        callbacks.raise("Invalid returned directory path");
    // In the order of directoryListingSchema(), because columns holds indexes into that list;
    // changing one order without the other puts values under the wrong header.
    const std::array<Value, kSchemaColumns> fields = {
        directoryFieldValue(entry.path),      directoryFieldValue(entry.name), directoryFieldValue(entry.extension),
        directoryFieldValue(entry.kind),      makeInt64Value(entry.bytes),     directoryFieldValue(entry.modified),
    };
    std::vector<Value> cells;
    cells.reserve(columns.size());
    // Puts the fields in the order of the target's own header: columns beginning 1, 4 give a row
    // beginning with name and bytes.
    for (const std::size_t column : columns) cells.push_back(fields[column]);
    Value row;
    row.setElements(std::move(cells));
    return row;
}

// A failed listing is no run error: the database keeps no rows and "error" holds the text.
void listDirectoryStatement(const J& node, const FileServices& services, const RuntimeCallbacks& callbacks)
{
    const std::string folder = callbacks.evaluate(node.member(keys::kFolder)).text();
    // The empty text passes and stands for the data folder itself.
    if (!isSafeRelativePath(folder)) callbacks.raise("Invalid relative directory path");
    if (!services.listDirectory) callbacks.raise("Directory access not authorized");
    const ValueReference target = callbacks.resolve(node.member(keys::kTarget));
    const ValueReference error = callbacks.resolve(node.member(keys::kError));
    if (!target.writable || !error.writable) callbacks.raise("Read-only directory output");
    // The target is read as well as written: its current header decides the column order, so it
    // must already carry the schema.
    Value database = callbacks.evaluate(node.member(keys::kTarget));
    const std::vector<std::size_t> columns = headerColumns(database, callbacks);
    // Starts from a copy of the header row alone, which drops the data rows of an earlier listing.
    std::vector<Value> rows{database.elements().front()};

    callbacks.locateAt(node);
    const DirectoryListing listing = services.listDirectory(folder);
    const std::uint64_t maximum = runtimeLimits().directoryEntries;
    if (listing.entries.size() > maximum)
        callbacks.raise(limitMessage("Directory row", listing.entries.size(), maximum));
    if (listing.error.size() > kMaxDirectoryText) callbacks.raise("Directory error message too long");
    // With an error text the entries are ignored and just the header is left in rows.
    if (listing.error.empty()) {
        rows.reserve(1 + listing.entries.size());
        for (const DirectoryEntry& entry : listing.entries)
            rows.push_back(directoryRow(entry, folder, columns, callbacks));
    }
    // Reached once every row has been built and checked, so one bad entry leaves both outputs
    // unchanged.
    database.setElements(std::move(rows));
    callbacks.store(target, std::move(database));
    // After a successful listing this stores the empty text, which clears the error of an earlier
    // one.
    callbacks.store(error, directoryFieldValue(listing.error));
}

// ---- Validation ----

void refuseInBranch(CheckContext& context, const J& node, const char* message)
{
    // A depth above zero means that the statement is inside a concurrent branch. The diagnostic
    // does not end the check, so the caller's later tests still run.
    if (context.concurrentDepth > 0) context.addDiagnostic(node, "E_EFFECT", message);
}

// A mismatch is reported at the whole statement, not at the member that has the wrong type.
void expectMemberType(CheckContext& context, const J& node, const std::string& key, const std::string& expected)
{
    context.expectType(node, expected, context.expressionType(node.member(key)));
}

// The type and the writability are tested independently, so one target can fail both.
void checkStoredTarget(CheckContext& context, const J& node, const std::string& expected, const char* readOnly)
{
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    context.expectType(node, expected, target.type);
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", readOnly);
}

// Derived from directoryListingSchema(), so that the check and the run compare with the same six
// pairs.
const ColumnMap& listingColumns()
{
    static const ColumnMap columns(directoryListingSchema().begin(), directoryListingSchema().end());
    return columns;
}

// Both outputs share one writability diagnostic, which appears once even when neither can be
// written.
void checkListing(CheckContext& context, const J& node)
{
    expectMemberType(context, node, keys::kFolder, "string");
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    const ScopeEntry error = context.lvalueType(node.member(keys::kError));
    context.expectType(node, "database", target.type);
    context.expectType(node, "string", error.type);
    if (!target.writable || !error.writable)
        context.addDiagnostic(node, "E_READONLY", "Directory outputs must be writable");
    // An empty map is a schema the validator cannot see, which the run checks.
    const ColumnMap columns = context.databaseSchemaOf(node.member(keys::kTarget));
    if (!columns.empty() && columns != listingColumns())
        context.addDiagnostic(node, "E_SCHEMA",
                              "Directory target requires path,name,extension,kind,bytes,modified schema");
    refuseInBranch(context, node, "Directory listing not allowed in concurrent branches");
}

// Text and binary reads are allowed in concurrent branches; the text write and both image
// statements are not. The order of the tests is the order in which diagnostics appear.
void checkNamedFile(CheckContext& context, const J& node, const std::string& kind)
{
    if (kind == "io.write") refuseInBranch(context, node, "File write not allowed in concurrent branches");
    expectMemberType(context, node, keys::kFile, "file");
    if (kind == "io.binary_read") checkStoredTarget(context, node, "int64[]", "Binary target not writable");
    if (kind == "io.image_read" || kind == "io.image_write")
        refuseInBranch(context, node, "Image I/O not allowed in concurrent branches");
    if (kind == "io.image_read") checkStoredTarget(context, node, "int64[][]", "Image target not writable");
    if (kind == "io.image_write") expectMemberType(context, node, keys::kValue, "int64[][]");
    if (kind == "io.read") checkStoredTarget(context, node, "string", "File read target not writable");
    if (kind == "io.write") expectMemberType(context, node, keys::kValue, "string");
}

}  // namespace

bool isIoOperation(const std::string& kind)
{
    return kind == kListDirectory || findFileStatement(kind) != nullptr;
}

// Expects a kind that isIoOperation accepts: an unknown one would get no more than the file
// operand check, while executeFileIo refuses it.
void checkFileIo(CheckContext& context, const J& node)
{
    const std::string& kind = node.member(keys::kKind).text;
    if (kind == kListDirectory)
        checkListing(context, node);
    else
        checkNamedFile(context, node, kind);
}

void executeFileIo(const J& node, const FileServices& services, const RuntimeCallbacks& callbacks)
{
    const std::string& kind = node.member(keys::kKind).text;
    // Branches off before the file operand is read, as this statement has a folder member in its
    // place.
    if (kind == kListDirectory) return listDirectoryStatement(node, services, callbacks);
    const FileStatementRow* row = findFileStatement(kind);
    if (!row) callbacks.raise("Unsupported statement: " + kind);
    const std::string name = callbacks.evaluate(node.member(keys::kFile)).text();
    // The one run-time name check for all five table statements, made before any of them evaluates
    // further operands or calls a service.
    if (!isSafeFileName(name)) callbacks.raise("Invalid file name");
    row->run(node, name, services, callbacks);
}

// The position of a pair is its column index in headerColumns and directoryRow. A change here
// needs the same change in kSchemaColumns and in the fields of directoryRow.
const std::vector<std::pair<std::string, std::string>>& directoryListingSchema()
{
    static const std::vector<std::pair<std::string, std::string>> schema{
        {"path", "string"}, {"name", "string"},  {"extension", "string"},
        {"kind", "string"}, {"bytes", "int64"}, {"modified", "string"},
    };
    return schema;
}

Value directoryFieldValue(const std::string& text)
{
    // Throws because it has no callbacks to raise through; listDirectoryStatement has called
    // locateAt by the time it gets here.
    if (text.size() > kMaxDirectoryText) throw std::runtime_error("Directory field too long");
    return stringValue(text);
}

}  // namespace vek::library
