/*
 * Runs file statements built from expression texts through executeFileIo and checkFileIo, and
 * checks what is stored, what reaches the outside and which messages come back. fileStatement
 * builds the node, FakeFolder supplies the services and logs their calls, and execute joins the
 * two and keeps the refusal's message in an Outcome. A test sets its variables and limits first,
 * runs the statement, then inspects the stored values, the store count and the call log. The
 * refusal tables also pin the order of the checks, since several cases break more than one rule
 * and expect one message. The validation test at the end runs no statement and compares checker
 * findings instead.
 */
#include "libraries/file_operations.h"

#include "core/expression_check_support.h"
#include "libraries/drawing.h"
#include "statement_test_run.h"
#include "text_test_support.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek::test_support;
using vek::ColumnMap;
using vek::J;
using vek::Value;
using vek::library::DirectoryEntry;
using vek::library::DirectoryListing;
using vek::library::FileServices;
using vek::library::GrayImage;
using vek_test::cellsOf;
using vek_test::int64Matrix;
using vek_test::StatementRun;
using vek_test::stringValue;
using Matrix = std::vector<std::vector<std::int64_t>>;

// A statement whose operands are expression texts, by member name.
J fileStatement(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& operands)
{
    // The id "io" is fixed so that a test can check which statement a failure was located at;
    // ServiceFailuresPassThroughAtTheStatement expects exactly this string.
    J node = object({{"kind", str(kind)}, {"id", str("io")}});
    // Every operand goes through the expression parser, targets included, so a text operand needs
    // its own quotes: "\"sub\"" is a string, while "t" names a variable.
    for (const auto& [key, text] : operands) node.memberRef(key) = parse(text);
    return node;
}

// The services of a folder holding one text file, "a.txt", and recording every call.
struct FakeFolder {
    std::string contents = "text";
    // Width 2, height 1, then the pixels row by row, so an image read yields the single row {7,
    // 250}.
    GrayImage image{2, 1, {7, 250}};
    DirectoryListing listing;
    std::vector<std::string> calls;
    // Stays without pixels until writeImage is called, which lets the refusal test use an empty
    // picture as proof that nothing was written.
    GrayImage written;

    // The lambdas capture this, so the folder must outlive the returned services and stay where it
    // is. In return, contents, image or listing may be changed after the call and the services see
    // the new values, and several sets of services from one folder share one call log.
    FileServices services()
    {
        FileServices result;
        result.readText = [this](const std::string& name) {
            calls.push_back("readText " + name);
            return contents;
        };
        result.writeText = [this](const std::string& name, const std::string& bytes) {
            calls.push_back("writeText " + name + " " + bytes);
        };
        result.readImage = [this](const std::string& name) {
            calls.push_back("readImage " + name);
            return image;
        };
        result.writeImage = [this](const std::string& name, const GrayImage& picture) {
            calls.push_back("writeImage " + name);
            written = picture;
        };
        result.listDirectory = [this](const std::string& folder) {
            calls.push_back("listDirectory " + folder);
            return listing;
        };
        return result;
    }
};

// The run of one statement: the variables t (the target), v (a value) and e
// (the listing error), and the refusal's message, empty when it ran.
struct Outcome {
    StatementRun run;
    std::string error;
};

// Replaces outcome.error on each run but keeps the variables, so one Outcome can carry the result
// of a first statement into a second one.
void execute(Outcome& outcome, const J& statement, const FileServices& services)
{
    outcome.error = vek_test::errorOf([&] { vek::library::executeFileIo(statement, services, outcome.run.callbacks); });
}

// An expression text, not a bare file name: parsing it gives a file call around a string, and the
// services receive only a.txt.
const char* const kFile = "file(\"a.txt\")";

using FileStatements = vek_test::LimitsTest;

TEST_F(FileStatements, ReadsStoreTheFileUnchanged)
{
    FakeFolder folder;
    // The explicit length keeps the embedded zero byte, at which a plain C string would end: 3
    // bytes of byte order mark, 4 letters, CR, LF, the zero and 3 letters make 13. The hex escape
    // ends at "l" because that is no hex digit; a letter from a to f there would be absorbed into
    // it.
    folder.contents = std::string("\xEF\xBB\xBFline\r\n\0end", 13);
    Outcome text;
    text.run.set("t", stringValue("old"));
    execute(text, fileStatement("io.read", {{"file", kFile}, {"target", "t"}}), folder.services());
    EXPECT_EQ(text.error, "");
    EXPECT_EQ(text.run["t"].type, "string");
    EXPECT_EQ(text.run["t"].text(), folder.contents);
    EXPECT_EQ(folder.calls, (std::vector<std::string>{"readText a.txt"}));

    Outcome bytes;
    // An empty matrix with an explicit type gives an empty int64[] rather than an int64[][], the
    // type a binary read stores.
    bytes.run.set("t", int64Matrix({}, "int64[]"));
    execute(bytes, fileStatement("io.binary_read", {{"file", kFile}, {"target", "t"}}), folder.services());
    EXPECT_EQ(bytes.run["t"].type, "int64[]");
    std::vector<std::int64_t> values;
    for (const Value& byte : bytes.run["t"].elements()) values.push_back(byte.intValue());
    // Bytes must be widened as unsigned values: 0xEF has to arrive as 239, not as -17.
    EXPECT_EQ(values, (std::vector<std::int64_t>{0xEF, 0xBB, 0xBF, 'l', 'i', 'n', 'e', 13, 10, 0, 'e', 'n', 'd'}));

    // The target still holds the 13 values of the previous read, so this shows that an empty file
    // replaces them with an empty array that is still typed int64[].
    folder.contents.clear();
    execute(bytes, fileStatement("io.binary_read", {{"file", kFile}, {"target", "t"}}), folder.services());
    EXPECT_EQ(bytes.error, "");
    EXPECT_EQ(bytes.run["t"].type, "int64[]");
    EXPECT_EQ(bytes.run["t"].elementCount(), 0u);

    Outcome image;
    image.run.set("t", int64Matrix({{1}}));
    execute(image, fileStatement("io.image_read", {{"file", kFile}, {"target", "t"}}), folder.services());
    EXPECT_EQ(image.run["t"].type, "int64[][]");
    // The row inside needs its own type as well; a correct outer type alone would not show that.
    EXPECT_EQ(image.run["t"].elements().front().type, "int64[]");
    EXPECT_EQ(cellsOf(image.run["t"]), (Matrix{{7, 250}}));
}

TEST_F(FileStatements, BinaryReadsAreBoundByTextBytesAndContainerNodes)
{
    struct Case {
        std::uint64_t textBytes;
        std::uint64_t containerNodes;
        std::size_t fileBytes;
        std::string error;
    };
    // The expected maximum is the smaller of textBytes and containerNodes - 1, the array itself
    // taking one node. With 100 and 5 that is 4, so 4 bytes pass and 5 are refused; with 100 and 4
    // it is 3, so 4 bytes are refused. The first two cases make textBytes the tighter bound,
    // min(4, 99) = 4.
    const std::vector<Case> cases = {
        {4, 100, 4, ""},
        {4, 100, 5, "Binary size limit exceeded: requested 5, maximum 4"},
        {100, 5, 4, ""},
        {100, 5, 5, "Binary size limit exceeded: requested 5, maximum 4"},
        {100, 4, 4, "Binary size limit exceeded: requested 4, maximum 3"},
    };
    for (const Case& c : cases) {
        // Both limits are set anew for each case because runtimeLimits() is shared state, and a
        // value left from the previous case would otherwise decide this one.
        vek::runtimeLimits().textBytes = c.textBytes;
        vek::runtimeLimits().containerNodes = c.containerNodes;
        FakeFolder folder;
        folder.contents = std::string(c.fileBytes, 'x');
        Outcome outcome;
        outcome.run.set("t", int64Matrix({}, "int64[]"));
        execute(outcome, fileStatement("io.binary_read", {{"file", kFile}, {"target", "t"}}), folder.services());
        EXPECT_EQ(outcome.error, c.error) << c.textBytes << " " << c.containerNodes << " " << c.fileBytes;
        // The target starts empty, so after a refusal a count of 0 means that no partial read was
        // stored.
        EXPECT_EQ(outcome.run["t"].elementCount(), c.error.empty() ? c.fileBytes : 0u);
    }
}

TEST_F(FileStatements, WritesHandTheServiceTextAndGreyImages)
{
    // One folder serves both writes, so the call log checked below also proves that each statement
    // made one service call and that they came in this order.
    FakeFolder folder;
    Outcome text;
    text.run.set("v", stringValue("a\r\nb"));
    execute(text, fileStatement("io.write", {{"file", kFile}, {"value", "v"}}), folder.services());
    EXPECT_EQ(text.error, "");

    Outcome image;
    image.run.set("v", int64Matrix({{0, 255}, {128, 64}}));
    execute(image, fileStatement("io.image_write", {{"file", "file(\"p.png\")"}, {"value", "v"}}), folder.services());
    EXPECT_EQ(image.error, "");
    EXPECT_EQ(folder.calls, (std::vector<std::string>{"writeText a.txt a\r\nb", "writeImage p.png"}));
    EXPECT_EQ(folder.written.width, 2u);
    EXPECT_EQ(folder.written.height, 2u);
    // Rows are laid end to end, top row first: {{0, 255}, {128, 64}} becomes 0, 255, 128, 64. The
    // values 0 and 255 are the two ends of the accepted pixel range.
    EXPECT_EQ(folder.written.pixels, (std::vector<std::uint8_t>{0, 255, 128, 64}));
}

TEST_F(FileStatements, RefusalsLeaveTargetsAndFilesUntouched)
{
    // A small limit keeps the size cases short: 8 bytes pass the size check and 9 do not.
    vek::runtimeLimits().textBytes = 8;
    struct Case {
        const char* kind;
        std::vector<std::pair<std::string, std::string>> operands;
        Value value;                          // the variable v
        std::function<void(FakeFolder&)> folderSetup;
        // False passes an empty FileServices, in which no function is set.
        bool granted;
        std::string error;
    };
    const auto none = [](FakeFolder&) {};
    const auto longFile = [](FakeFolder& folder) { folder.contents = std::string(9, 'x'); };
    // Takes a picture and returns the setup function for it. The inner lambda copies the picture,
    // since it runs long after this call has returned.
    const auto image = [](GrayImage picture) { return [picture](FakeFolder& folder) { folder.image = picture; }; };
    const std::pair<std::string, std::string> file = {"file", kFile};
    const std::pair<std::string, std::string> target = {"target", "t"};
    const std::pair<std::string, std::string> value = {"value", "v"};
    const Value text = stringValue("short");
    const Value pixels = int64Matrix({{1}});
    // Cases that break two rules fix which check comes first. A 9-byte io.write without services
    // reports the size, while 8 bytes get as far as the authorization message, so the size is
    // checked first. For images, {} is 0 wide and 0 high, {{}} is one row without cells and so 0
    // by 1, and a 2 by 2 picture with 3 pixels fails on its count.
    const std::vector<Case> cases = {
        {"io.read", {{"file", "file(\"../x\")"}, target}, text, none, true, "Invalid file name"},
        {"io.read", {file, {"target", "r"}}, text, none, true, "Read-only file read target"},
        {"io.read", {file, target}, text, none, false, "File access not authorized"},
        {"io.read", {file, target}, text, longFile, true, "File size limit exceeded"},
        {"io.write", {file, value}, stringValue("123456789"), none, false, "File size limit exceeded"},
        {"io.write", {file, value}, stringValue("12345678"), none, false, "File access not authorized"},
        {"io.binary_read", {file, {"target", "r"}}, text, none, true, "Read-only binary target"},
        {"io.binary_read", {file, target}, text, none, false, "Binary access not authorized"},
        {"io.image_read", {file, {"target", "r"}}, text, none, true, "Read-only image target"},
        {"io.image_read", {file, target}, text, none, false, "Image access not authorized"},
        {"io.image_read", {file, target}, text, image({0, 0, {}}), true, vek::library::imageLimitMessage(0, 0)},
        {"io.image_read", {file, target}, text, image({2, 2, {1, 2, 3}}), true, "Invalid decoded pixel count"},
        {"io.image_write", {file, value}, pixels, none, false, "Image write not authorized"},
        {"io.image_write", {file, value}, int64Matrix({}), none, true, vek::library::imageLimitMessage(0, 0)},
        {"io.image_write", {file, value}, int64Matrix({{}}), none, true, vek::library::imageLimitMessage(0, 1)},
        {"io.image_write", {file, value}, int64Matrix({{1, 2}, {3}}), none, true, "Nonrectangular image"},
        {"io.image_write", {file, value}, int64Matrix({{1, 2}, {3, 256}}), none, true, "Image pixel outside 0..255"},
        {"io.image_write", {file, value}, int64Matrix({{-1}}), none, true, "Image pixel outside 0..255"},
    };
    for (const Case& c : cases) {
        FakeFolder folder;
        c.folderSetup(folder);
        Outcome outcome;
        // The same matrix serves as target for every kind, whatever type a successful read would
        // store, because each case is refused before anything is stored.
        outcome.run.set("t", int64Matrix({{5}}));
        outcome.run.set("r", int64Matrix({{5}}));
        outcome.run.set("v", c.value);
        outcome.run.readOnly.insert("r");
        execute(outcome, fileStatement(c.kind, c.operands), c.granted ? folder.services() : FileServices{});
        EXPECT_EQ(outcome.error, c.error) << c.kind;
        // The set calls above do not count as stores, so 0 means that the statement itself
        // assigned nothing.
        EXPECT_EQ(outcome.run.stores, 0) << c.error;
        EXPECT_TRUE(folder.written.pixels.empty()) << c.error;
        // Reads may appear in the log, because a bad picture or an overlong file is only
        // discovered after the service has delivered it. Only write calls are ruled out.
        for (const std::string& call : folder.calls) EXPECT_EQ(call.find("write"), std::string::npos) << c.error;
    }
}

TEST_F(FileStatements, AnUngrantedImageWriteEvaluatesNoValue)
{
    Outcome outcome;
    outcome.run.set("v", int64Matrix({{1}}));
    execute(outcome, fileStatement("io.image_write", {{"file", kFile}, {"value", "v"}}), FileServices{});
    EXPECT_EQ(outcome.error, "Image write not authorized");
    // Evaluating v would add a third entry. The image write thus checks for its service before
    // touching the value, unlike io.write, which reports an overlong value even when it has no
    // service.
    EXPECT_EQ(outcome.run.evaluated.size(), 2u);  // the file expression and its name
}

TEST_F(FileStatements, ServiceFailuresPassThroughAtTheStatement)
{
    FileServices services;
    // The return type must be spelled out: the body only throws, so it would be deduced as void,
    // which does not fit a function returning a string.
    services.readText = [](const std::string&) -> std::string {
        throw std::runtime_error("Not a regular file in the data folder");
    };
    Outcome outcome;
    outcome.run.set("t", stringValue("old"));
    // Calls executeFileIo directly because execute keeps only a message, and here the exception's
    // type matters. The RuntimeError handler stands first so that a refusal is caught there and
    // cannot be taken for the service's own std::runtime_error.
    try {
        vek::library::executeFileIo(fileStatement("io.read", {{"file", kFile}, {"target", "t"}}), services,
                                    outcome.run.callbacks);
        FAIL() << "the service failure was swallowed";
    } catch (const vek::RuntimeError&) {
        FAIL() << "the service failure was turned into a refusal";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Not a regular file in the data folder");
    }
    // The failure passes through unchanged, yet the run still learns which statement raised it, by
    // the id from fileStatement.
    EXPECT_EQ(outcome.run.located, "io");
    EXPECT_EQ(outcome.run["t"].text(), "old");
}

// ---- io.listdir ----

// A database value of the given (column, type) pairs and rows of strings.
Value database(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows = {})
{
    // Element 0 is the schema and the rows follow it, so a database without rows has an element
    // count of 1, not 0.
    std::vector<Value> elements(1);
    std::vector<Value> schema;
    for (const std::string& text : header) schema.push_back(stringValue(text));
    elements.front().setElements(std::move(schema));
    for (const std::vector<std::string>& row : rows) {
        // Cells are always strings and their number is not matched against the schema, so a
        // one-cell row such as {"stale"} is enough to mark old content.
        std::vector<Value> cells;
        for (const std::string& text : row) cells.push_back(stringValue(text));
        elements.emplace_back();
        elements.back().setElements(std::move(cells));
    }
    Value result;
    result.type = "database";
    result.setElements(std::move(elements));
    return result;
}

// A flat list in which each column name is followed by its type: six columns give 12 strings.
// Column n has its name at index 2n and its type at 2n + 1, so bytes sits at 8 and its type at 9.
const std::vector<std::string> kListingHeader = {"path", "string", "name", "string", "extension", "string",
                                                 "kind", "string", "bytes", "int64",  "modified",  "string"};

// The parameters are ordered by how often the tests need them, not as DirectoryEntry is: there
// extension comes before kind, and bytes comes last.
DirectoryEntry entry(const std::string& path, const std::string& name, const std::string& kind,
                     std::int64_t bytes = 0, const std::string& extension = "", const std::string& modified = "")
{
    return DirectoryEntry{path, name, extension, kind, modified, bytes};
}

// The rows of a database, each field printed: strings as they are, int64 values in decimal.
std::vector<std::vector<std::string>> rowsOf(const Value& table)
{
    std::vector<std::vector<std::string>> rows;
    // Starts at 1 to skip the schema, so a database holding only its schema prints as no rows.
    for (std::size_t i = 1; i < table.elementCount(); ++i) {
        rows.emplace_back();
        for (const Value& field : table.elements()[i].elements())
            rows.back().push_back(field.type == "int64" ? std::to_string(field.intValue()) : field.text());
    }
    return rows;
}

Outcome listed(const std::string& folderText, const Value& table, FakeFolder& folder, bool granted = true)
{
    Outcome outcome;
    outcome.run.set("t", table);
    // A recognizable old text tells the two outcomes apart: a listing that succeeds must clear it,
    // and a refused statement must leave it as it is.
    outcome.run.set("e", stringValue("old error"));
    execute(outcome,
            fileStatement("io.listdir", {{"folder", folderText}, {"target", "t"}, {"error", "e"}}),
            granted ? folder.services() : FileServices{});
    return outcome;
}

TEST_F(FileStatements, ListingFillsTheDatabaseInItsOwnColumnOrder)
{
    FakeFolder folder;
    // The third entry has a colon in its name and is accepted because its kind is "skipped"; the
    // refusal test below has a colon in the name of a "file" entry, which is rejected.
    folder.listing.entries = {
        entry("sub/dir/a.tar.gz", "a.tar.gz", "file", 12, "gz", "2024-05-01T08:30:00Z"),
        entry("sub/dir/inner", "inner", "directory", 0, "", "2024-05-02T00:00:00Z"),
        entry("sub/dir/odd:name", "odd:name", "skipped"),
    };
    // Same six columns in another order. Each field must follow its column name, so the first row
    // starts with a.tar.gz and file, and its path comes third. The column path is at index 2 * 2 =
    // 4 of the schema, which the check below reads.
    const std::vector<std::string> reordered = {"name", "string", "kind", "string", "path", "string",
                                                "bytes", "int64", "modified", "string", "extension", "string"};
    Outcome outcome = listed("\"sub/dir\"", database(reordered, {{"stale"}}), folder);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(folder.calls, (std::vector<std::string>{"listDirectory sub/dir"}));
    EXPECT_EQ(outcome.run["t"].type, "database");
    EXPECT_EQ(outcome.run["t"].elements().front().elementCount(), 12u);
    EXPECT_EQ(outcome.run["t"].elements().front().elements()[4].text(), "path");
    EXPECT_EQ(rowsOf(outcome.run["t"]), (std::vector<std::vector<std::string>>{
                                            {"a.tar.gz", "file", "sub/dir/a.tar.gz", "12", "2024-05-01T08:30:00Z",
                                             "gz"},
                                            {"inner", "directory", "sub/dir/inner", "0", "2024-05-02T00:00:00Z", ""},
                                            {"odd:name", "skipped", "sub/dir/odd:name", "0", "", ""},
                                        }));
    EXPECT_EQ(outcome.run["e"].type, "string");
    EXPECT_EQ(outcome.run["e"].text(), "");

    // For the empty folder text, an entry's path is its bare name, with no folder or slash in
    // front.
    folder.listing.entries = {entry("top.txt", "top.txt", "file", 3, "txt", "2024-01-01T00:00:00Z")};
    outcome = listed("\"\"", database(kListingHeader), folder);
    EXPECT_EQ(rowsOf(outcome.run["t"]), (std::vector<std::vector<std::string>>{
                                            {"top.txt", "top.txt", "txt", "file", "3", "2024-01-01T00:00:00Z"}}));
}

TEST_F(FileStatements, AFailedListingIsNoRunError)
{
    // A listing error is a result the program can read, not a refusal. The entry supplied along
    // with it must be ignored and the old row dropped, which leaves just the schema, a count of 1,
    // and the message goes to e.
    FakeFolder folder;
    folder.listing.error = "Not an accessible regular directory: /granted/missing";
    folder.listing.entries = {entry("missing/a", "a", "file")};
    const Outcome outcome = listed("\"missing\"", database(kListingHeader, {{"old", "row"}}), folder);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.run["t"].elementCount(), 1u);
    EXPECT_EQ(outcome.run["e"].text(), "Not an accessible regular directory: /granted/missing");
}

TEST_F(FileStatements, ListingRefusalsWriteNeitherOutput)
{
    vek::runtimeLimits().directoryEntries = 2;
    struct Case {
        std::string folderText;
        std::vector<std::string> header;
        std::vector<DirectoryEntry> entries;
        std::string listingError;
        std::string error;
    };
    std::vector<std::string> seventh = kListingHeader;
    // Seven pairs, where the six known ones are all still correct, so the extra column alone
    // causes the refusal.
    seventh.insert(seventh.end(), {"owner", "string"});
    std::vector<std::string> bytesAsText = kListingHeader;
    bytesAsText[9] = "string";
    std::vector<std::string> twice = kListingHeader;
    // Overwrites the sixth pair with a second path column. The count stays at six and the types
    // stay valid, so the case reaches the duplicate check.
    twice[10] = "path";
    twice[11] = "string";
    // One byte more than directoryFieldValue accepts; used both as the listing's error message and
    // as an entry's modified field.
    const std::string tooLong(4097, 'x');
    // The path cases each break a different rule: other/a lies outside sub; sub/b/a does equal
    // folder plus name, but the name b/a spans two levels; an empty path names nothing. The row
    // limit case has 3 entries against the maximum of 2 set above.
    const std::vector<Case> cases = {
        {"\"../x\"", kListingHeader, {}, "", "Invalid relative directory path"},
        {"\"a/\"", kListingHeader, {}, "", "Invalid relative directory path"},
        {"\"\"", seventh, {}, "", "Invalid directory schema"},
        {"\"\"", bytesAsText, {}, "", "Invalid directory schema"},
        {"\"\"", {}, {}, "", "Invalid directory schema"},
        {"\"\"", twice, {}, "", "Duplicate directory column"},
        {"\"\"", kListingHeader, {entry("a", "a", "file"), entry("b", "b", "file"), entry("c", "c", "file")}, "",
         "Directory row limit exceeded: requested 3, maximum 2"},
        {"\"\"", kListingHeader, {}, tooLong, "Directory error message too long"},
        {"\"\"", kListingHeader, {entry("a", "a", "file", -1)}, "", "Invalid directory metadata"},
        {"\"\"", kListingHeader, {entry("a", "a", "link")}, "", "Invalid directory metadata"},
        {"\"sub\"", kListingHeader, {entry("other/a", "a", "file")}, "", "Invalid returned directory path"},
        {"\"sub\"", kListingHeader, {entry("sub/b/a", "b/a", "file")}, "", "Invalid returned directory path"},
        {"\"\"", kListingHeader, {entry("", "", "directory")}, "", "Invalid returned directory path"},
        {"\"\"", kListingHeader, {entry("a:b", "a:b", "file")}, "", "Invalid returned directory path"},
        {"\"\"", kListingHeader, {entry("a", "a", "file", 0, "", tooLong)}, "", "Directory field too long"},
    };
    for (const Case& c : cases) {
        FakeFolder folder;
        folder.listing.entries = c.entries;
        folder.listing.error = c.listingError;
        const Outcome outcome = listed(c.folderText, database(c.header, {{"kept"}}), folder);
        EXPECT_EQ(outcome.error, c.error) << c.folderText;
        // Some of these faults show up only in the returned entries or the error text, so all of
        // that has to be checked before either t or e is assigned.
        EXPECT_EQ(outcome.run.stores, 0) << c.error;
        EXPECT_EQ(outcome.run["e"].text(), "old error") << c.error;
    }

    // A fresh folder, whose empty log at the end shows that the three refusals below came before
    // the listing service was called. The first two have no services: a bad path is reported as
    // such, so the path check comes before authorization, and only the valid path gets the
    // authorization message.
    FakeFolder folder;
    EXPECT_EQ(listed("\"../x\"", database(kListingHeader), folder, false).error, "Invalid relative directory path");
    EXPECT_EQ(listed("\"x\"", database(kListingHeader), folder, false).error, "Directory access not authorized");
    Outcome readOnly;
    readOnly.run.set("t", database(kListingHeader));
    readOnly.run.set("e", stringValue(""));
    // Only the error output is read-only. The statement must still be refused as a whole, before
    // listing, instead of filling t and then failing on e.
    readOnly.run.readOnly.insert("e");
    execute(readOnly, fileStatement("io.listdir", {{"folder", "\"\""}, {"target", "t"}, {"error", "e"}}),
            folder.services());
    EXPECT_EQ(readOnly.error, "Read-only directory output");
    EXPECT_TRUE(folder.calls.empty());
}

TEST(DirectoryFields, HoldAtMost4096Bytes)
{
    const Value field = vek::library::directoryFieldValue(std::string(4096, 'x'));
    EXPECT_EQ(field.type, "string");
    EXPECT_EQ(field.text().size(), 4096u);
    EXPECT_EQ(vek_test::errorOf([] { vek::library::directoryFieldValue(std::string(4097, 'x')); }),
              "Directory field too long");
}

// ---- Validation ----

TEST(FileStatementValidation, ReportsEffectsTypesWritabilityAndSchemas)
{
    struct Case {
        const char* kind;
        std::vector<std::pair<std::string, std::string>> operands;
        bool inBranch;
        // The complete findings of the statement: an unexpected extra finding fails the case just
        // as a missing one does.
        Findings expected;
    };
    const std::string schemaMessage = "Directory target requires path,name,extension,kind,bytes,modified schema";
    // Built from directoryListingSchema(), the library's own schema, so the accepted case follows
    // it; the two variants below each differ from it in one column.
    ColumnMap listingColumns;
    for (const auto& [column, type] : vek::library::directoryListingSchema()) listingColumns[column] = type;
    ColumnMap seventh = listingColumns;
    seventh["owner"] = "string";
    ColumnMap bytesAsText = listingColumns;
    bytesAsText["bytes"] = "string";
    const Finding notFile = typeError("Expected file, got string");
    // Text and binary reads are accepted inside a concurrent branch, while text writes, image
    // reads and writes, and listings each give E_EFFECT there. A statement reports several
    // findings at once instead of stopping at the first. A database whose columns are not known
    // passes here, so its schema is left to the check at run time, while a target that is no
    // database gets the type error without a schema finding.
    const std::vector<Case> cases = {
        {"io.read", {{"file", kFile}, {"target", "s"}}, true, {}},
        {"io.read", {{"file", "s"}, {"target", "n"}}, false,
         {notFile, typeError("Expected string, got int64")}},
        {"io.read", {{"file", kFile}, {"target", "rs"}}, false, {{"E_READONLY", "File read target not writable"}}},
        {"io.write", {{"file", "s"}, {"value", "n"}}, true,
         {{"E_EFFECT", "File write not allowed in concurrent branches"}, notFile,
          typeError("Expected string, got int64")}},
        {"io.binary_read", {{"file", kFile}, {"target", "bytes"}}, true, {}},
        {"io.binary_read", {{"file", kFile}, {"target", "n"}}, false, {typeError("Expected int64[], got int64")}},
        {"io.binary_read", {{"file", kFile}, {"target", "rbytes"}}, false,
         {{"E_READONLY", "Binary target not writable"}}},
        {"io.image_read", {{"file", "s"}, {"target", "rbytes"}}, true,
         {notFile, {"E_EFFECT", "Image I/O not allowed in concurrent branches"},
          typeError("Expected int64[][], got int64[]"), {"E_READONLY", "Image target not writable"}}},
        {"io.image_write", {{"file", kFile}, {"value", "bytes"}}, true,
         {{"E_EFFECT", "Image I/O not allowed in concurrent branches"}, typeError("Expected int64[][], got int64[]")}},
        {"io.image_write", {{"file", kFile}, {"value", "image"}}, false, {}},
        {"io.listdir", {{"folder", "\"\""}, {"target", "listing"}, {"error", "s"}}, false, {}},
        {"io.listdir", {{"folder", "\"\""}, {"target", "unknown"}, {"error", "s"}}, false, {}},
        {"io.listdir", {{"folder", "n"}, {"target", "s"}, {"error", "n"}}, false,
         {typeError("Expected string, got int64"), typeError("Expected database, got string"),
          typeError("Expected string, got int64")}},
        {"io.listdir", {{"folder", "\"\""}, {"target", "listing"}, {"error", "rs"}}, true,
         {{"E_READONLY", "Directory outputs must be writable"},
          {"E_EFFECT", "Directory listing not allowed in concurrent branches"}}},
        {"io.listdir", {{"folder", "\"\""}, {"target", "seventh"}, {"error", "s"}}, false,
         {{"E_SCHEMA", schemaMessage}}},
        {"io.listdir", {{"folder", "\"\""}, {"target", "bytesAsText"}, {"error", "s"}}, false,
         {{"E_SCHEMA", schemaMessage}}},
    };
    for (const Case& c : cases) {
        // A new context for each case, because findings collect in it and would otherwise carry
        // over to the next comparison.
        vek::CheckContext context(vek::library::libraryRules());
        // The names starting with r are the variables declared not writable, by the false in the
        // second argument; the third argument gives a database its known columns.
        context.scopes.push_back({
            {"s", scopeEntry("string")},
            {"rs", scopeEntry("string", false)},
            {"n", scopeEntry("int64")},
            {"bytes", scopeEntry("int64[]")},
            {"rbytes", scopeEntry("int64[]", false)},
            {"image", scopeEntry("int64[][]")},
            {"listing", scopeEntry("database", true, listingColumns)},
            {"unknown", scopeEntry("database")},
            {"seventh", scopeEntry("database", true, seventh)},
            {"bytesAsText", scopeEntry("database", true, bytesAsText)},
        });
        // A depth of 1 stands for a statement inside one concurrent branch, 0 for one outside.
        context.concurrentDepth = c.inBranch ? 1 : 0;
        vek::library::checkFileIo(context, fileStatement(c.kind, c.operands));
        EXPECT_EQ(findingsOf(context), c.expected) << c.kind << " " << c.operands.back().second;
    }
}

}  // namespace
