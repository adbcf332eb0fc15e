#include "core/kind_table.h"

#include "core/json_node.h"
#include "core/kind_list.h"
#include "core/type_strings.h"

#include <cstring>
#include <unordered_map>
#include <utility>

namespace vek {

namespace {

constexpr auto kLiteralCode = static_cast<std::uint16_t>(KindCode::Literal);
constexpr auto kForCode = static_cast<std::uint16_t>(KindCode::FlowFor);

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

// Caches the literal's value when its text is in the form the validator accepts.
void cacheLiteral(J& node)
{
    const std::string& type = node.member("type").text;
    const J& value = node.member("value");
    if (type == "int64" && value.type == J::Type::String) {
        std::int64_t number = 0;
        if (!parseCanonicalInt64(value.text, number)) return;
        node.literalValue = static_cast<std::uint64_t>(number);
        node.literalKind = J::LiteralKind::Int64;
    } else if (type == "float64" && value.type == J::Type::Number) {
        double number = 0;
        if (!numberTextToDouble(value.text, number)) return;
        std::memcpy(&node.literalValue, &number, sizeof number);
        node.literalKind = J::LiteralKind::Float64;
    } else if (type == "bool" && value.type == J::Type::Bool) {
        node.literalValue = value.boolValue ? 1 : 0;
        node.literalKind = J::LiteralKind::Bool;
    }
}

void cacheSymbol(J& node, std::unordered_map<std::string, std::uint32_t>& symbols)
{
    const std::string& name = node.member(node.cachedKindCode == kForCode ? "var" : "name").text;
    if (name.empty()) return;
    const auto next = static_cast<std::uint32_t>(symbols.size() + 1);
    node.symbolId = symbols.emplace(name, next).first->second;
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

KindRef J::kindRef(bool useCodes, bool ofOperator) const
{
    KindRef ref;
    const std::uint16_t code = useCodes ? (ofOperator ? cachedOpCode : cachedKindCode) : 0;
    if (code != 0 && code < kindTable().size()) {
        ref.code = code;
        ref.row = &kindTable()[code];
        ref.text = &ref.row->name;
    } else {
        ref.text = &member(ofOperator ? "op" : "kind").text;
    }
    return ref;
}

void J::prepare(std::unordered_map<std::string, std::uint32_t>* symbols, bool cacheLiterals)
{
    if (type == Type::Array) {
        for (J& item : items) item.prepare(symbols, cacheLiterals);
        return;
    }
    if (type != Type::Object) return;
    cachedKindCode = kindCode(member("kind").text);
    cachedOpCode = kindCode(member("op").text);
    literalKind = LiteralKind::None;
    if (cacheLiterals && cachedKindCode == kLiteralCode) cacheLiteral(*this);
    if (symbols) cacheSymbol(*this, *symbols);
    for (auto& entry : members) entry.second.prepare(symbols, cacheLiterals);
}

}  // namespace vek
