// Feeds clipboard bytes to the fragment reader and pastes what it accepts at
// every kind of place of a small program. A paste is either refused, leaving
// the program exactly as it was, or a whole insertion: the program equals the
// old one plus the fragment's nodes, in order, at the place, each carrying
// ids the program did not hold.
#include "editor/editing/fragment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace vek {
namespace {

// The ids and members here are what kPlaces refers to, so the two must change together. The if has
// no else and the case has an empty body, which covers a missing block and an empty one.
const char kProgram[] = R"({"schema":"vek.ast","version":1,
    "functions":[{"kind":"fn.define","id":"f1","name":"f","body":[{"kind":"io.output","id":"f2"}]}],
    "body":[{"kind":"io.output","id":"b1"},
            {"kind":"flow.switch","id":"sw","body":[{"kind":"flow.case","id":"c1","body":[]}]},
            {"kind":"fn.async","id":"as","body":[{"kind":"fn.process","id":"p1","body":[]}]},
            {"kind":"flow.if","id":"if","then":[{"kind":"io.output","id":"t1"}]}]})";

// A null parentId means the place has no parent, while an empty id, for item or parent, stands for
// the document itself. So {"f1", "", "", "functions"} is the item f1 in the document's own
// functions block.
struct Place {
    const char* itemId;
    const char* itemMember;
    const char* parentId;
    const char* parentMember;
};

// Block items and statement items of each kind of block, and an "else" that
// does not exist yet.
const Place kPlaces[] = {
    {"", "functions", nullptr, nullptr}, {"f1", "", "", "functions"}, {"", "body", nullptr, nullptr},
    {"b1", "", "", "body"},              {"sw", "body", nullptr, nullptr}, {"c1", "", "sw", "body"},
    {"as", "body", nullptr, nullptr},   {"p1", "", "as", "body"},         {"if", "else", nullptr, nullptr},
    {"t1", "", "if", "then"},
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

J program()
{
    QJsonParseError error;
    return readJson(QJsonValue(parseJsonText(QByteArray(kProgram), &error).object()));
}

PasteAnchor anchorOf(const Place& place)
{
    PasteAnchor anchor;
    anchor.itemId = QString::fromUtf8(place.itemId);
    anchor.itemMember = QString::fromUtf8(place.itemMember);
    // Has to be taken from the pointer: once converted, a null parent and the document's empty id
    // are the same empty string.
    anchor.hasParent = place.parentId != nullptr;
    anchor.parentId = QString::fromUtf8(place.parentId ? place.parentId : "");
    anchor.parentMember = QString::fromUtf8(place.parentMember ? place.parentMember : "");
    return anchor;
}

void collectIds(const J& node, std::set<std::string>& ids)
{
    if (node.type == J::Type::Object && node.hasMember("id")) ids.insert(node.member("id").text);
    for (const auto& entry : node.members) collectIds(entry.second, ids);
    for (const J& item : node.items) collectIds(item, ids);
}

// The pointer leads into the document passed in, so each copy of the program needs its own lookup.
J* owner(J& document, const FragmentDestination& destination)
{
    return destination.ownerId.isEmpty() ? &document : document.findById(destination.ownerId);
}

// Takes the pasted nodes out of `after` again and compares what is left with the old program, so
// `after` no longer holds the paste when this returns.
void checkInsertion(const J& before, J& after, const FragmentDestination& destination, const J& nodes)
{
    std::set<std::string> oldIds;
    collectIds(before, oldIds);
    J& block = owner(after, destination)->memberRef(destination.member);
    const std::size_t count = nodes.items.size();
    if (block.type != J::Type::Array || destination.index + count > block.items.size()) fail("no insertion");
    J expected = before;
    J& expectedBlock = owner(expected, destination)->memberRef(destination.member);
    // A paste into the missing else creates that block, and removing the nodes leaves it as an
    // empty array. The expected program gets the same empty array, or the final comparison would
    // fail.
    if (expectedBlock.type == J::Type::Null) expectedBlock.type = J::Type::Array;
    for (std::size_t i = 0; i < count; ++i) {
        J inserted = block.items[destination.index + i];
        std::set<std::string> newIds;
        collectIds(inserted, newIds);
        for (const std::string& id : newIds) {
            if (oldIds.count(id)) fail("pasted node kept an id of the program");
        }
        // Only the kind is compared, which checks number and order; the ids are meant to differ
        // from the fragment's.
        if (inserted.member("kind").text != nodes.items[i].member("kind").text) fail("pasted node changed");
    }
    // With index 1 and two pasted nodes this removes items 1 and 2.
    block.items.erase(block.items.begin() + destination.index, block.items.begin() + destination.index + count);
    if (writeJson(after) != writeJson(expected)) fail("paste changed more than its block");
}

}  // namespace
}  // namespace vek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vek;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    J nodes;
    if (!readFragment(bytes, nodes)) {
        // A refusal must leave the output as it was constructed, with type Null.
        if (nodes.type != J::Type::Null) fail("refused fragment changed its output");
        return 0;
    }
    if (nodes.type != J::Type::Array || nodes.items.empty()) fail("accepted fragment without nodes");
    const J original = program();
    for (const Place& place : kPlaces) {
        // Every place starts from a fresh copy, so one paste cannot influence the next.
        J document = original;
        FragmentDestination destination;
        // Every entry of the table exists in the program, so failing to resolve one is an error
        // and not a refusal.
        if (!resolveDestination(document, anchorOf(place), destination)) fail("place not found");
        if (!fitsDestination(nodes, destination)) {
            // Resolving the place has already worked on this copy, so the comparison also shows
            // that the lookup left no trace, such as an added else.
            if (writeJson(document) != writeJson(original)) fail("refused paste changed the program");
            continue;
        }
        if (insertAtDestination(document, destination, nodes).isEmpty()) fail("fitting paste inserted nothing");
        checkInsertion(original, document, destination, nodes);
    }
    return 0;
}
