#include "core/kind_table.h"

#include "core/json_node.h"
#include "core/library_rules.h"
#include "core/type_strings.h"

#include <cstring>
#include <utility>

namespace vek {

namespace {

// Codes 1 to 76 are sorted; names added later are appended so that existing
// codes never change.
const char* const kKindNames[] = {
    "",              "*",              "+",                "-",             "/",
    "<=",            ">=",             "array",            "binary",        "cast",
    "database",      "db.insert",      "db_bool",          "db_field",      "db_find",
    "db_int",        "db_real",        "db_string",        "declare",       "div",
    "file",          "fill",           "flow.break",       "flow.continue", "flow.default",
    "flow.for",      "flow.if",        "flow.return",      "flow.stop",     "flow.switch",
    "flow.while",    "fn.async",       "fn.call",          "fn.parallel",   "fn.recurse",
    "fn.timer",      "fn.wait",        "format",           "index",         "io.display",
    "io.input",      "io.output",      "io.read",          "io.write",      "list",
    "list.append",   "list.pop",       "literal",          "logic.and",     "logic.eq",
    "logic.gt",      "logic.lt",       "logic.ne",         "logic.not",     "logic.or",
    "logic.xor",     "neg",            "op.assign",        "op.copy",       "op.delete",
    "op.filter",     "op.find",        "op.move",          "op.sort",       "op.swap",
    "optional.none", "optional.present", "optional.some",  "optional.value", "size",
    "sys.comment",   "sys.progress",   "tree",             "tree.add",      "tree_parent",
    "tree_value",    "var",            "io.listdir",       "text_lower_ascii", "text_csv",
    "text_html",     "math_exp",       "math_log",         "text_trim_ascii", "text_split",
    "io.image_read", "io.image_write", "csv_parse",        "text_parse_int", "draw.clear",
    "draw.point",    "draw.line",      "draw.rect",        "draw.circle",   "draw.text",
    "io.binary_read", "bit_and",       "bit_or",           "bit_xor",       "bit_not",
    "bit_shl",       "bit_shr",        "byte_ascii",       "net.connect",   "net.close",
    "net.send",      "net.receive",    "net.available",    "net.connected",
};

constexpr std::uint16_t kLiteralCode = 47;
constexpr std::uint16_t kForCode = 25;

std::vector<KindEntry> buildKindTable()
{
    const auto findStatement = libraryRules().findStatement;
    std::vector<KindEntry> table;
    table.reserve(sizeof kKindNames / sizeof kKindNames[0]);
    for (const char* name : kKindNames) {
        KindEntry row;
        row.name = name;
        row.databaseFunction = isDatabaseFunction(row.name);
        row.treeAccessor = isTreeAccessorName(row.name);
        row.fileOperation = isFileOperationName(row.name);
        row.mutation = (findStatement && !row.name.empty()) ? findStatement(row.name) : nullptr;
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
    const std::vector<KindEntry>& table = kindTable();
    for (std::size_t code = 1; code < table.size(); ++code) {
        if (table[code].name == name) return static_cast<std::uint16_t>(code);
    }
    return 0;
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
