/*
 * Walks a tree of J nodes and has each object cache the members listed for its kind. The list is
 * chosen by the node's cachedKindCode, or by its kind text when that code is None, so the codes
 * must be set before the walk for the coded lists to apply.
 */
#include "runtime/member_keys.h"

#include "core/json_node.h"
#include "runtime/kind_codes.h"

#include <array>

namespace vek {

namespace {

using KeyList = std::array<const std::string*, J::kCachedMembers>;

// The members each kind reads on every visit, most frequent first: a
// statement reads its id on every execution, an expression only for errors.
KeyList hotMembersOfCode(KindCode kind)
{
    using namespace keys;
    // A list shorter than kCachedMembers leaves its remaining pointers null, which cacheHotMembers
    // skips. The longest list here, FlowFor's, has six keys, so the array cannot be made smaller
    // than that.
    switch (kind) {
    case KindCode::Binary: return {&kLeft, &kRight, &kOp, &kId};
    case KindCode::Index: return {&kBase, &kIndex, &kId};
    case KindCode::Var: return {&kName, &kId};
    case KindCode::Literal: return {&kType, &kValue, &kId};
    case KindCode::Cast: return {&kExpr, &kType, &kId};
    case KindCode::Neg:
    case KindCode::LogicNot:
    case KindCode::Size:
    case KindCode::OptionalSome:
    case KindCode::OptionalPresent:
    case KindCode::OptionalValue: return {&kExpr, &kId};
    case KindCode::OptionalNone: return {&kType, &kId};
    case KindCode::File: return {&kValue, &kId};
    case KindCode::Fill: return {&kType, &kDims, &kValue, &kId};
    case KindCode::List:
    case KindCode::Array: return {&kType, &kItems, &kId};
    case KindCode::DbField: return {&kBase, &kRow, &kColumn, &kId};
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
    case KindCode::BitShr: return {&kArgs, &kId};
    case KindCode::OpAssign:
    case KindCode::OpSwap: return {&kId, &kLeft, &kRight};
    case KindCode::FlowWhile: return {&kId, &kCondition, &kBody, &kUnbounded, &kTimeoutMs};
    case KindCode::FlowIf: return {&kId, &kCondition, &kThen, &kElse};
    case KindCode::FlowFor: return {&kId, &kBody, &kVar, &kFrom, &kTo, &kStep};
    case KindCode::FlowSwitch: return {&kId, &kSelector, &kBody};
    case KindCode::FlowDefault: return {&kId, &kBody};
    case KindCode::Declare: return {&kId, &kInit, &kName, &kReadonly, &kProtected};
    case KindCode::IoOutput:
    case KindCode::IoDisplay: return {&kId, &kExpr, &kView};
    case KindCode::FlowReturn:
    case KindCode::FnWait: return {&kId, &kExpr};
    case KindCode::FnTimer: return {&kId, &kTarget};
    case KindCode::FnCall: return {&kId, &kArgs, &kResult, &kName};
    case KindCode::FnRecurse: return {&kId, &kArgs, &kResult};
    // A code without a list of its own caches just its id.
    default: return {&kId};
    }
}

// Kinds outside the kind table are known by their text.
KeyList hotMembersOfText(const std::string& kind)
{
    using namespace keys;
    // Reached only for nodes whose code is None: once a kind gains a code, its list here is no
    // longer consulted and belongs in hotMembersOfCode.
    if (kind == "matrix.element") return {&kBase, &kRow, &kCol, &kId};
    if (kind == "matrix.rows" || kind == "matrix.cols") return {&kExpr, &kId};
    if (kind == "fn.define") return {&kBody, &kParams, &kReturn, &kName};
    if (kind == "param") return {&kName, &kMode};
    return {&kId, &kKind, &kBody, &kValue};
}

}  // namespace

// A Binary node whose left operand is a Var caches left, right, op and id, and the walk then
// reaches the Var, which caches name and id.
void cacheHotMembers(J& root)
{
    // Items come before the type test, so that objects inside arrays are reached although the
    // array itself returns at that test.
    for (J& item : root.items) cacheHotMembers(item);
    if (root.type != J::Type::Object) return;
    const auto code = static_cast<KindCode>(root.cachedKindCode);
    const KeyList hot = code != KindCode::None ? hotMembersOfCode(code) : hotMembersOfText(root.member(keys::kKind).text);
    for (const std::string* key : hot) {
        if (key) root.cacheMember(*key);
    }
    // Entries are taken by reference, so that the caches are filled in the tree's own nodes and
    // not in copies.
    for (auto& entry : root.members) cacheHotMembers(entry.second);
}

}  // namespace vek
