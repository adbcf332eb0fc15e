/*
 * Joins two fixed key lists and the names in the library statement table into one palette
 * sequence, built on the first request and then handed out by reference. The position in the list
 * is the palette position, so reordering a key here moves its glyph.
 */
#include "glyphregistry/core_glyph_order.h"

#include "libraries/library_statements.h"

namespace vek {
namespace {

// These keys get library = false in buildCoreGlyphOrder and come before all the others.
constexpr const char* kCoreKeys[] = {
    "sys.comment", "sys.progress", "declare", "op.assign", "op.swap",
    "flow.for", "flow.while", "flow.if", "flow.switch", "flow.case", "flow.default",
    "flow.break", "flow.continue", "flow.return", "flow.stop",
    "io.input", "io.display", "io.output",
    "fn.define", "fn.call", "fn.recurse", "fn.parallel", "fn.async", "fn.process", "fn.wait", "fn.timer",
    "mod.readonly", "mod.writable", "mod.value", "mod.reference",
    "mod.timed", "mod.unbounded", "mod.optional", "mod.protected",
    "data.scalar", "data.vector", "data.matrix", "data.matrix64", "data.tensor",
    "data.string", "data.list", "data.tree", "data.file", "data.database",
};

// The Libraries keys before the library statements.
constexpr const char* kLibraryKeys[] = {
    "io.read", "io.binary_read", "io.write", "io.listdir", "io.image_read", "io.image_write",
    "net.connect", "net.close", "net.send", "net.receive", "net.available", "net.connected",
    "key.inkey", "key.getkey", "key.available", "key.flush",
    "term.size", "term.clear", "term.cursor", "term.colors", "term.attributes",
    "term.write", "term.line", "term.visible", "term.reset",
};

std::vector<CoreGlyphEntry> buildCoreGlyphOrder()
{
    std::vector<CoreGlyphEntry> order;
    for (const char* key : kCoreKeys) order.push_back({key, false});
    for (const char* key : kLibraryKeys) order.push_back({key, true});
    // An entry keeps the name's pointer and not a copy of its text, so the table's names must live
    // as long as the static list.
    for (const library::MutationOp& statement : library::libraryStatementTable())
        order.push_back({statement.name, true});
    return order;
}

} // namespace

const std::vector<CoreGlyphEntry>& coreGlyphOrder()
{
    static const std::vector<CoreGlyphEntry> order = buildCoreGlyphOrder();
    return order;
}

} // namespace vek
