/*
 * Keeps one macro list that is expanded twice, into the enumerators of KindCode and into the array
 * kKindNames, so that codes and names cannot drift apart. A row's position is both the
 * enumerator's value and the index of its name: Add is 2 and kKindNames[2] is "+". buildKindTable
 * walks kKindNames in the same order, so the code also indexes kindTable(), and kindCode() leads
 * from a name back to it. A new kind therefore needs one row here, and both expansions follow.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// Every node kind and operator name that has a code, in code order: a row's
// position is its code. Codes 1 to 76 are sorted by name; later names are
// appended, so that an existing code never changes. Each row is
// X(Identifier, "name"): the kind table takes the names, KindCode the
// identifiers.
#define VEK_KIND_LIST(X) \
    X(None, "") \
    X(Multiply, "*") \
    X(Add, "+") \
    X(Subtract, "-") \
    X(Divide, "/") \
    X(LessEqual, "<=") \
    X(GreaterEqual, ">=") \
    X(Array, "array") \
    X(Binary, "binary") \
    X(Cast, "cast") \
    X(Database, "database") \
    X(DbInsert, "db.insert") \
    X(DbBool, "db_bool") \
    X(DbField, "db_field") \
    X(DbFind, "db_find") \
    X(DbInt, "db_int") \
    X(DbReal, "db_real") \
    X(DbString, "db_string") \
    X(Declare, "declare") \
    X(IntegerDivide, "div") \
    X(File, "file") \
    X(Fill, "fill") \
    X(FlowBreak, "flow.break") \
    X(FlowContinue, "flow.continue") \
    X(FlowDefault, "flow.default") \
    X(FlowFor, "flow.for") \
    X(FlowIf, "flow.if") \
    X(FlowReturn, "flow.return") \
    X(FlowStop, "flow.stop") \
    X(FlowSwitch, "flow.switch") \
    X(FlowWhile, "flow.while") \
    X(FnAsync, "fn.async") \
    X(FnCall, "fn.call") \
    X(FnParallel, "fn.parallel") \
    X(FnRecurse, "fn.recurse") \
    X(FnTimer, "fn.timer") \
    X(FnWait, "fn.wait") \
    X(Format, "format") \
    X(Index, "index") \
    X(IoDisplay, "io.display") \
    X(IoInput, "io.input") \
    X(IoOutput, "io.output") \
    X(IoRead, "io.read") \
    X(IoWrite, "io.write") \
    X(List, "list") \
    X(ListAppend, "list.append") \
    X(ListPop, "list.pop") \
    X(Literal, "literal") \
    X(LogicAnd, "logic.and") \
    X(LogicEq, "logic.eq") \
    X(LogicGt, "logic.gt") \
    X(LogicLt, "logic.lt") \
    X(LogicNe, "logic.ne") \
    X(LogicNot, "logic.not") \
    X(LogicOr, "logic.or") \
    X(LogicXor, "logic.xor") \
    X(Neg, "neg") \
    X(OpAssign, "op.assign") \
    X(OpCopy, "op.copy") \
    X(OpDelete, "op.delete") \
    X(OpFilter, "op.filter") \
    X(OpFind, "op.find") \
    X(OpMove, "op.move") \
    X(OpSort, "op.sort") \
    X(OpSwap, "op.swap") \
    X(OptionalNone, "optional.none") \
    X(OptionalPresent, "optional.present") \
    X(OptionalSome, "optional.some") \
    X(OptionalValue, "optional.value") \
    X(Size, "size") \
    X(SysComment, "sys.comment") \
    X(SysProgress, "sys.progress") \
    X(Tree, "tree") \
    X(TreeAdd, "tree.add") \
    X(TreeParent, "tree_parent") \
    X(TreeValue, "tree_value") \
    X(Var, "var") \
    X(IoListdir, "io.listdir") \
    X(TextLowerAscii, "text_lower_ascii") \
    X(TextCsv, "text_csv") \
    X(TextHtml, "text_html") \
    X(MathExp, "math_exp") \
    X(MathLog, "math_log") \
    X(TextTrimAscii, "text_trim_ascii") \
    X(TextSplit, "text_split") \
    X(IoImageRead, "io.image_read") \
    X(IoImageWrite, "io.image_write") \
    X(CsvParse, "csv_parse") \
    X(TextParseInt, "text_parse_int") \
    X(DrawClear, "draw.clear") \
    X(DrawPoint, "draw.point") \
    X(DrawLine, "draw.line") \
    X(DrawRect, "draw.rect") \
    X(DrawCircle, "draw.circle") \
    X(DrawText, "draw.text") \
    X(IoBinaryRead, "io.binary_read") \
    X(BitAnd, "bit_and") \
    X(BitOr, "bit_or") \
    X(BitXor, "bit_xor") \
    X(BitNot, "bit_not") \
    X(BitShl, "bit_shl") \
    X(BitShr, "bit_shr") \
    X(ByteAscii, "byte_ascii") \
    X(NetConnect, "net.connect") \
    X(NetClose, "net.close") \
    X(NetSend, "net.send") \
    X(NetReceive, "net.receive") \
    X(NetAvailable, "net.available") \
    X(NetConnected, "net.connected")

namespace vek {

// No enumerator has an explicit value, so numbering starts at 0 and grows by one per row: Var is
// 76 and IoListdir, the first appended row, is 77. The 16-bit base matches KindRef::code and the
// result of kindCode(), but a scoped enum still needs a cast to be compared with them.
enum class KindCode : std::uint16_t {
// Keeps the identifier and drops the name. Two rows with the same identifier do not compile, but
// two with the same name do; kindCode() would then give the lower code for both.
#define VEK_KIND_IDENTIFIER(identifier, name) identifier,
    VEK_KIND_LIST(VEK_KIND_IDENTIFIER)
#undef VEK_KIND_IDENTIFIER
};

// The names by code; kKindNames[0] is the empty name, code 0 ("no code").
inline constexpr const char* kKindNames[] = {
#define VEK_KIND_NAME(identifier, name) name,
    VEK_KIND_LIST(VEK_KIND_NAME)
#undef VEK_KIND_NAME
};

// Counts the empty name too, so the highest code is kKindCount - 1 and a loop over real names
// starts at 1.
inline constexpr std::size_t kKindCount = std::size(kKindNames);

}  // namespace vek
