/*
 * Builds the table of kind facts from kKindNames and resolves names and nodes to its rows.
 * J::kindRef looks up the code of a node's kind and fills a KindRef, whose predicates read the
 * row's flags or, without a row, test the text itself. The table and the name index are built on
 * first use and not changed afterwards, so row pointers stay valid.
 */
#include "core/kind_table.h"

#include "core/json_node.h"
#include "core/kind_list.h"
#include "core/type_strings.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace vek {

namespace {

std::vector<KindEntry> buildKindTable()
{
    std::vector<KindEntry> table;
    table.reserve(kKindCount);
    for (const char* name : kKindNames) {
        KindEntry row;
        row.name = name;
        row.databaseFunction = isDatabaseFunction(row.name);
        row.treeAccessor = isTreeAccessorName(row.name);
        row.fileOperation = isFileOperationName(row.name);
        table.push_back(std::move(row));
    }
    return table;
}

const std::string& emptyText()
{
    static const std::string text;
    return text;
}

const std::string& refText(const KindRef& ref)
{
    return ref.text ? *ref.text : emptyText();
}

}  // namespace

const std::vector<KindEntry>& kindTable()
{
    static const std::vector<KindEntry> table = buildKindTable();
    return table;
}

std::uint16_t kindCode(const std::string& name)
{
    static const std::unordered_map<std::string, std::uint16_t> codes = [] {
        std::unordered_map<std::string, std::uint16_t> byName;
        const std::vector<KindEntry>& table = kindTable();
        // Code 0 is left out, so the empty name gives 0 just as an unknown one does.
        for (std::size_t code = 1; code < table.size(); ++code) byName.emplace(table[code].name, static_cast<std::uint16_t>(code));
        return byName;
    }();
    const auto found = codes.find(name);
    return found == codes.end() ? 0 : found->second;
}

bool KindRef::isFileOperation() const
{
    return row ? row->fileOperation : isFileOperationName(refText(*this));
}

bool KindRef::isDatabaseFunction() const
{
    return row ? row->databaseFunction : vek::isDatabaseFunction(refText(*this));
}

bool KindRef::isTreeAccessor() const
{
    return row ? row->treeAccessor : isTreeAccessorName(refText(*this));
}

KindRef J::kindRef() const
{
    KindRef ref;
    const std::string& kind = member("kind").text;
    ref.code = kindCode(kind);
    if (ref.code != 0) {
        ref.row = &kindTable()[ref.code];
        ref.text = &ref.row->name;
    } else {
        // Points into the node itself, so the reference must not outlive that text or a change to
        // it.
        ref.text = &kind;
    }
    return ref;
}

}  // namespace vek
