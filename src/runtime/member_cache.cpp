#include "runtime/member_keys.h"

#include "core/json_node.h"
#include "runtime/kind_codes.h"

#include <array>

namespace vek {

namespace {

using KeyList = std::array<const std::string*, 3>;

// Besides the id, at most three members fit in a node's cache.
KeyList hotMembersOfCode(KindCode kind)
{
    using namespace keys;
    switch (kind) {
    case KindCode::Binary: return {&kLeft, &kRight, &kOp};
    case KindCode::Index: return {&kBase, &kIndex};
    case KindCode::Var: return {&kName};
    case KindCode::Literal: return {&kType, &kValue};
    case KindCode::Cast: return {&kExpr, &kType};
    case KindCode::Neg:
    case KindCode::LogicNot:
    case KindCode::Size:
    case KindCode::OptionalSome:
    case KindCode::OptionalPresent:
    case KindCode::OptionalValue: return {&kExpr};
    case KindCode::File: return {&kValue};
    case KindCode::Fill: return {&kType, &kDims, &kValue};
    case KindCode::List:
    case KindCode::Array: return {&kType, &kItems};
    case KindCode::DbField: return {&kBase, &kRow, &kColumn};
    case KindCode::Format:
    case KindCode::CsvParse:
    case KindCode::TextParseInt:
    case KindCode::TextSplit:
    case KindCode::TextTrimAscii:
    case KindCode::TextLowerAscii:
    case KindCode::TextCsv:
    case KindCode::TextHtml:
    case KindCode::MathExp:
    case KindCode::MathLog:
    case KindCode::ByteAscii:
    case KindCode::BitAnd:
    case KindCode::BitOr:
    case KindCode::BitXor:
    case KindCode::BitNot:
    case KindCode::BitShl:
    case KindCode::BitShr: return {&kArgs};
    case KindCode::OpAssign:
    case KindCode::OpSwap: return {&kLeft, &kRight};
    case KindCode::FlowWhile: return {&kCondition, &kBody};
    case KindCode::FlowIf: return {&kCondition, &kThen, &kElse};
    case KindCode::FlowFor: return {&kFrom, &kTo, &kBody};
    case KindCode::Declare: return {&kInit, &kName};
    case KindCode::IoOutput:
    case KindCode::IoDisplay:
    case KindCode::FlowReturn:
    case KindCode::FnWait: return {&kExpr};
    case KindCode::FnCall:
    case KindCode::FnRecurse: return {&kArgs, &kResult, &kName};
    default: return {};
    }
}

// Kinds outside the kind table are known by their text.
KeyList hotMembersOfText(const std::string& kind)
{
    if (kind == "matrix.element") return {&keys::kBase, &keys::kRow, &keys::kCol};
    if (kind == "matrix.rows" || kind == "matrix.cols") return {&keys::kExpr};
    if (kind == "fn.define") return {&keys::kBody, &keys::kParams, &keys::kReturn};
    if (kind == "param") return {&keys::kName, &keys::kMode};
    return {};
}

}  // namespace

void cacheHotMembers(J& root)
{
    for (J& item : root.items) cacheHotMembers(item);
    if (root.type != J::Type::Object) return;
    root.cacheMember(keys::kId);
    const auto code = static_cast<KindCode>(root.cachedKindCode);
    const KeyList hot = code != KindCode::None ? hotMembersOfCode(code) : hotMembersOfText(root.member(keys::kKind).text);
    for (const std::string* key : hot) {
        if (key) root.cacheMember(*key);
    }
    for (auto& entry : root.members) cacheHotMembers(entry.second);
}

}  // namespace vek
