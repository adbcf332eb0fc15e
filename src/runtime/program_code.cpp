/*
 * Compiles the document tree of a program into CodeNodes, so that names, operators, literals and
 * library statements are decoded once, before the run. The constructor first registers the
 * functions by name, then compiles their bodies and finally the main body, each with a Compiler
 * that keeps a stack of scopes and gives every declaration a slot number. Compiler::node fills a
 * node by its kind, derives its cost and runner from the children, and then compiles the members
 * left over. Nodes stay reachable from their document node through byNode_, which nodeOf and the
 * leftover pass consult. compileDetached later adds single nodes that see only the names given out
 * by mainSlot.
 */
#include "runtime/program_code.h"

#include "libraries/library_statements.h"
#include "libraries/terminal.h"
#include "core/member_keys.h"
#include "values/type_name.h"

#include <charconv>
#include <cstring>

namespace vek {

namespace {

// Only a real boolean counts; a text such as "true" or a missing member is false.
bool isTrue(const J& flag)
{
    return flag.type == J::Type::Bool && flag.boolValue;
}

// Compares addresses, not contents: a null that is stored in the document itself is still present.
bool isPresent(const J& member)
{
    return &member != &nullNode();
}

// Points its texts at the shared null node, so that code reading the source, id or kind text of a
// missing operand needs no null test.
CodeNode makeAbsentNode()
{
    CodeNode node;
    node.source = &nullNode();
    node.id = &nullNode().text;
    node.kindRef.text = &nullNode().text;
    return node;
}

BinaryOp binaryOpOfCode(KindCode code)
{
    switch (code) {
    case KindCode::Add: return BinaryOp::Add;
    case KindCode::Subtract: return BinaryOp::Subtract;
    case KindCode::Multiply: return BinaryOp::Multiply;
    case KindCode::Divide: return BinaryOp::Divide;
    case KindCode::IntegerDivide: return BinaryOp::IntegerDivide;
    case KindCode::LessEqual: return BinaryOp::LessEqual;
    case KindCode::GreaterEqual: return BinaryOp::GreaterEqual;
    case KindCode::LogicAnd: return BinaryOp::And;
    case KindCode::LogicOr: return BinaryOp::Or;
    case KindCode::LogicXor: return BinaryOp::Xor;
    case KindCode::LogicEq: return BinaryOp::Equal;
    case KindCode::LogicNe: return BinaryOp::NotEqual;
    case KindCode::LogicLt: return BinaryOp::Less;
    case KindCode::LogicGt: return BinaryOp::Greater;
    // Kinds that are no operator give Unknown rather than an error, so compilation goes on.
    default: return BinaryOp::Unknown;
    }
}

// "%" is an operator of its own that the kind table does not list.
BinaryOp binaryOpOfText(const std::string& text)
{
    if (text == "%") return BinaryOp::Remainder;
    return binaryOpOfCode(static_cast<KindCode>(kindCode(text)));
}

// Asked only for kinds that have no code in the kind table. The tests run in order and the first
// match wins.
OutsideKind outsideKindOf(const std::string& kind)
{
    if (kind == "ext.call") return OutsideKind::NativeCall;
    if (kind == "matrix.element") return OutsideKind::MatrixElement;
    if (kind == "matrix.rows") return OutsideKind::MatrixRows;
    if (kind == "matrix.cols") return OutsideKind::MatrixCols;
    if (library::isKeyOperation(kind)) return OutsideKind::Keyboard;
    if (library::isTerminalKind(kind)) return OutsideKind::Terminal;
    return OutsideKind::None;
}

// A literal in the form the validator accepts becomes a scalar payload.
bool decodeScalarLiteral(const J& node, CodeNode& code)
{
    const std::string& type = node.member(keys::kType).text;
    const J& value = node.member(keys::kValue);
    if (type == "int64" && value.type == J::Type::String) {
        std::int64_t number = 0;
        if (!parseCanonicalInt64(value.text, number)) return false;
        // Keeps the two's complement bits, so -1 is held as 18446744073709551615 and casts back to
        // -1.
        code.payload = static_cast<std::uint64_t>(number);
        code.literal = ScalarLiteral::Int64;
    } else if (type == "float64" && value.type == J::Type::Number) {
        double number = 0;
        if (!numberTextToDouble(value.text, number)) return false;
        // Copies the bits of the double; a cast would convert 1.5 to the integer 1.
        std::memcpy(&code.payload, &number, sizeof number);
        code.literal = ScalarLiteral::Float64;
    } else if (type == "bool" && value.type == J::Type::Bool) {
        code.payload = value.boolValue ? 1 : 0;
        code.literal = ScalarLiteral::Bool;
    } else {
        // A known type whose value has the wrong JSON type also ends here, and the caller then
        // builds a constant with literalConstant.
        return false;
    }
    return true;
}

// Any other literal: its type, with the payload its value text gives.
Value literalConstant(const J& node)
{
    // Never fails: a number that cannot be read leaves the 0 it was set to, and from_chars stops
    // at the first character that does not fit, so the int64 text "12x" gives 12.
    const J& value = node.member(keys::kValue);
    Value result;
    result.type = node.member(keys::kType).text;
    const CommonTypes& types = commonTypes();
    if (result.type == types.float64) {
        double number = 0.0;
        numberTextToDouble(value.text, number);
        result.setFloatValue(number);
    } else if (result.type == types.int64) {
        std::int64_t number = 0;
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
        result.setIntValue(number);
    } else if (result.type == types.boolean) {
        result.setBoolValue(value.boolValue);
    } else {
        result.setText(value.text);
    }
    return result;
}

OperandCode operandCodeOf(const CodeNode& code)
{
    switch (code.kind) {
    case KindCode::Var: return OperandCode::Var;
    case KindCode::Binary: return OperandCode::Binary;
    case KindCode::Literal:
        // Float64 and bool literals are Other, because this code serves the integer forms only.
        return code.literal == ScalarLiteral::Int64 ? OperandCode::Int64Literal : OperandCode::Other;
    default: return OperandCode::Other;
    }
}

// The node's integerTicks, from those of its children, compiled before it.
std::uint8_t integerTicksOf(const CodeNode& code)
{
    // A leaf has a cost but is no operator itself, so integer forms go one operator deep: a + b
    // qualifies, (a + b) + c gives 0.
    const auto isLeaf = [](const CodeNode& operand) {
        return operand.integerTicks != 0 && operand.operand != OperandCode::Binary;
    };
    switch (code.operand) {
    case OperandCode::Int64Literal: return 1;
    case OperandCode::Var: return 2;
    case OperandCode::Binary: {
        const CodeNode& left = *code.child[0];
        const CodeNode& right = *code.child[1];
        if (!hasIntegerForm(code.op) || !isLeaf(left) || !isLeaf(right)) return 0;
        // One for the operator plus its operands: a + 1 costs 1 + 2 + 1 = 4. The largest case, two
        // indexed elements with variable indexes, is 1 + 5 + 5 = 11, well within eight bits. A
        // result of 0 means that there is no integer form.
        return static_cast<std::uint8_t>(1 + left.integerTicks + right.integerTicks);
    }
    case OperandCode::Other: break;
    }
    // Reached by every kind coded as Other, including those without operands, so the child
    // pointers must never be null.
    const CodeNode& index = *code.child[1];
    const bool simpleIndex = index.operand == OperandCode::Int64Literal || index.operand == OperandCode::Var;
    if (code.kind != KindCode::Index || code.child[0]->operand != OperandCode::Var || !simpleIndex) return 0;
    // Three for the element access and its base variable, plus the index: v[1] costs 4 and v[i]
    // costs 5.
    return static_cast<std::uint8_t>(3 + index.integerTicks);
}

// In a branch these statements hold the block's lock, so that their reads
// and writes of protected variables are atomic.
bool takesStatementLock(const CodeNode& node)
{
    switch (node.kind) {
    case KindCode::OpAssign:
    case KindCode::OpSwap:
    case KindCode::FnTimer:
        return true;
    default:
        // Besides the three kinds above, this covers file operations and whatever the libraries
        // describe as a statement. It reads node.statement, so it must run after compileKind.
        return node.kindRef.isFileOperation() || node.statement != nullptr;
    }
}

// The time limit of a flow.while in milliseconds; 0 (none) unless
// "timeout_ms" holds a non-negative decimal integer.
std::uint64_t whileTimeLimit(const J& node)
{
    std::int64_t limit = 0;
    const J& timeout = node.member(keys::kTimeoutMs);
    if (!isPresent(timeout) || !parseCanonicalInt64(timeout.text, limit) || limit < 0) return 0;
    // Since 0 stands for no limit, a "timeout_ms" of "0" does not limit the loop either.
    return static_cast<std::uint64_t>(limit);
}

}  // namespace

const CodeNode kAbsentNode = makeAbsentNode();

// Walks the document once, in the order its scopes open: a declaration's
// name is visible from the statement after it to the end of its block.
class ProgramCode::Compiler {
public:
    // Holds references only. Slots are appended to the given function's slotNames, so successive
    // compilers on main_ continue its numbering.
    Compiler(ProgramCode& code, FunctionCode& function) : code_(code), function_(function) {}

    // A scope of names visible to the nodes compiled inside it.
    void openScope() { scopes_.emplace_back(); }
    // Drops the names but not their slots: a slot number is never reused within a function, so
    // sibling blocks get different ones.
    void closeScope() { scopes_.pop_back(); }
    // Takes a new slot even if the name is already bound, so an inner x and the outer x it hides
    // keep separate storage. At least one scope must be open.
    std::uint32_t bind(const std::string& name)
    {
        const auto slot = static_cast<std::uint32_t>(function_.slotNames.size());
        function_.slotNames.push_back(name);
        scopes_.back().emplace_back(name, slot);
        return slot;
    }
    // Makes a name visible without allocating a slot.
    void bindExisting(const std::string& name, std::uint32_t slot) { scopes_.back().emplace_back(name, slot); }

    const CodeNode* node(const J& source);
    // A block of statements in a scope of its own, or in the current one.
    CodeNode* block(const J& statements, bool ownScope);

private:
    // Searches from the innermost scope outwards and from the newest binding back, so the latest
    // visible declaration of a name wins. An unknown name gives kNoSlot instead of an error.
    std::uint32_t resolve(const std::string& name) const
    {
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            for (auto binding = scope->rbegin(); binding != scope->rend(); ++binding) {
                if (binding->first == name) return binding->second;
            }
        }
        return kNoSlot;
    }
    CodeNode& newNode(const J& source);
    // Gives the shared absent node for a missing member, so children can be followed without a
    // null test.
    const CodeNode* member(const J& source, const std::string& key)
    {
        const J& value = source.member(key);
        return isPresent(value) ? node(value) : &absentNode();
    }
    void list(CodeNode& code, const J& items)
    {
        code.list.reserve(items.items.size());
        for (const J& item : items.items) code.list.push_back(node(item));
    }
    // The cases of a switch or the processes of a parallel block: each its
    // "value" (a case's) and its body in a scope of its own.
    void branches(CodeNode& code, const J& items)
    {
        for (const J& item : items.items) {
            CodeNode& branch = newNode(item);
            branch.kind = static_cast<KindCode>(kindCode(item.member(keys::kKind).text));
            // Compiled before the body's scope opens, so a case value cannot see names declared in
            // the body.
            branch.child[0] = member(item, keys::kValue);
            branch.block = block(item.member(keys::kBody), true);
            remaining(item);
            code.list.push_back(&branch);
        }
    }
    // Every member not compiled by its kind, so that a library family finds
    // the compiled form of whatever member it evaluates.
    void remaining(const J& source);
    void compileKind(const J& source, CodeNode& code);
    void compileStatementKind(const J& source, CodeNode& code);
    void compileFor(const J& source, CodeNode& code);
    void compileCall(const J& source, CodeNode& code);

    ProgramCode& code_;
    FunctionCode& function_;
    std::vector<std::vector<std::pair<std::string, std::uint32_t>>> scopes_;
};

CodeNode& ProgramCode::Compiler::newNode(const J& source)
{
    // Parents, lists and the index keep the addresses of nodes, so nodes_ must not move its
    // elements when it grows.
    CodeNode& code = code_.nodes_.emplace_back();
    code.source = &source;
    code.id = &source.member(keys::kId).text;
    // Entered before the children are compiled. The entry is also what tells remaining() that a
    // member has been dealt with.
    code_.byNode_.assign(&source, &code);
    return code;
}

const CodeNode* ProgramCode::Compiler::node(const J& source)
{
    // An array met where a node is expected is a block of statements with its own scope.
    if (source.type == J::Type::Array) return block(source, true);
    CodeNode& code = newNode(source);
    // Plain texts, numbers and the like have no kind to compile; they keep just their source and
    // id.
    if (source.type != J::Type::Object) return &code;
    code.kindRef = source.kindRef();
    code.kind = static_cast<KindCode>(code.kindRef.code);
    if (code.kind == KindCode::None) code.outside = outsideKindOf(*code.kindRef.text);
    compileKind(source, code);
    // The order from here on matters: the operand code needs the kind and literal set by
    // compileKind, the ticks need the operand code and the compiled children, and the runner is
    // chosen from the finished node.
    code.operand = operandCodeOf(code);
    code.integerTicks = integerTicksOf(code);
    // An index node keeps its cost in integerTicks, where an enclosing operator reads it, but has
    // no quick form when it stands alone.
    code.quickTicks = code.kind == KindCode::Index ? 0 : code.integerTicks;
    code.takesLock = takesStatementLock(code);
    code.run = statementRunnerOf(code);
    remaining(source);
    return &code;
}

// Records the half-open range of slots declared inside, nested blocks included: if 3 slots exist
// and the block declares 2, slot is 3 and slotEnd is 5. Without a scope of its own, its names join
// the scope that is already open.
CodeNode* ProgramCode::Compiler::block(const J& statements, bool ownScope)
{
    CodeNode& code = newNode(statements);
    if (ownScope) openScope();
    code.slot = static_cast<std::uint32_t>(function_.slotNames.size());
    list(code, statements);
    code.slotEnd = static_cast<std::uint32_t>(function_.slotNames.size());
    if (ownScope) closeScope();
    return &code;
}

void ProgramCode::Compiler::remaining(const J& source)
{
    for (const auto& [key, value] : source.members) {
        if (value.type != J::Type::Object && value.type != J::Type::Array) continue;
        // Compiling a member twice would bind its declarations to a second set of slots and
        // replace its entry in the index.
        if (code_.byNode_.contains(&value)) continue;
        if (value.type == J::Type::Object) {
            node(value);
            continue;
        }
        for (const J& item : value.items) {
            // list() enters the items but not the array around them, so each item has to be looked
            // up here too.
            if (item.type == J::Type::Object && !code_.byNode_.contains(&item)) node(item);
        }
    }
}

void ProgramCode::Compiler::compileKind(const J& source, CodeNode& code)
{
    using namespace keys;
    switch (code.kind) {
    case KindCode::Var:
        // Resolved now, against the declarations seen so far; a later declaration of the same name
        // does not change this slot.
        code.slot = resolve(source.member(kName).text);
        return;
    case KindCode::Literal:
        if (!decodeScalarLiteral(source, code)) code.constant = &code_.constants_.emplace_back(literalConstant(source));
        return;
    case KindCode::Binary:
        code.op = binaryOpOfText(source.member(kOp).text);
        // A binary operator has the same two operands as an assignment or a swap, so only op is
        // set separately.
        [[fallthrough]];
    case KindCode::OpAssign:
    case KindCode::OpSwap:
        code.child[0] = member(source, kLeft);
        code.child[1] = member(source, kRight);
        return;
    case KindCode::Index:
        code.child[0] = member(source, kBase);
        code.child[1] = member(source, kIndex);
        return;
    case KindCode::DbField:
        code.child[0] = member(source, kBase);
        code.child[1] = member(source, kRow);
        code.child[2] = member(source, kColumn);
        return;
    case KindCode::File:
        code.child[0] = member(source, kValue);
        return;
    case KindCode::Fill:
        // The dimensions go to the list and the fill value to the first child.
        list(code, source.member(kDims));
        code.child[0] = member(source, kValue);
        return;
    case KindCode::List:
    case KindCode::Array:
        list(code, source.member(kItems));
        return;
    default:
        break;
    }
    if (code.outside == OutsideKind::MatrixElement) {
        code.child[0] = member(source, kBase);
        code.child[1] = member(source, kRow);
        code.child[2] = member(source, kCol);
        return;
    }
    // Whatever is not handled above is treated as a statement, whose last resort is the generic
    // member layout.
    compileStatementKind(source, code);
}

void ProgramCode::Compiler::compileStatementKind(const J& source, CodeNode& code)
{
    using namespace keys;
    switch (code.kind) {
    case KindCode::Declare:
        // Compiled before the name is bound, so a declaration of x whose initial value reads x
        // refers to the outer x.
        code.child[0] = member(source, kInit);
        code.flag = isTrue(source.member(kReadonly));
        code.secondFlag = isTrue(source.member(kProtected));
        code.slot = bind(source.member(kName).text);
        return;
    case KindCode::FlowIf:
        code.child[0] = member(source, kCondition);
        code.block = block(source.member(kThen), true);
        // Made even when the source has no "else", so otherBlock is never null for an if.
        code.otherBlock = block(source.member(kElse), true);
        return;
    case KindCode::FlowWhile:
        code.child[0] = member(source, kCondition);
        code.block = block(source.member(kBody), true);
        code.flag = isTrue(source.member(kUnbounded));
        code.payload = whileTimeLimit(source);
        return;
    case KindCode::FlowFor:
        return compileFor(source, code);
    case KindCode::FlowSwitch:
        code.child[0] = member(source, kSelector);
        branches(code, source.member(kBody));
        return;
    case KindCode::FnParallel:
    case KindCode::FnAsync:
        branches(code, source.member(kBody));
        return;
    case KindCode::FnCall:
    case KindCode::FnRecurse:
        return compileCall(source, code);
    case KindCode::IoInput:
        code.child[0] = member(source, kTarget);
        code.child[1] = member(source, kPrompt);
        return;
    case KindCode::SysProgress:
        code.child[0] = member(source, kCurrent);
        code.child[1] = member(source, kTotal);
        return;
    case KindCode::FnTimer:
        code.child[0] = member(source, kTarget);
        return;
    default:
        break;
    }
    // Library statements work on "target" and "value". Other kinds use "expr", or "target" when
    // that is missing.
    code.statement = library::libraryStatementDescriptor(code.kindRef);
    if (code.statement) {
        code.child[0] = member(source, kTarget);
        code.child[1] = member(source, kValue);
    } else {
        code.child[0] = member(source, kExpr);
        if (!isPresent(*code.child[0])) code.child[0] = member(source, kTarget);
    }
    const J& args = source.member(kArgs);
    // "args" in another form than an array is not taken here; if it is an object, remaining()
    // compiles it.
    if (args.type == J::Type::Array) list(code, args);
}

// The bounds are outside the loop variable's scope, the body inside it.
void ProgramCode::Compiler::compileFor(const J& source, CodeNode& code)
{
    using namespace keys;
    code.child[0] = member(source, kFrom);
    code.child[1] = member(source, kTo);
    code.child[2] = member(source, kStep);
    openScope();
    // Bound before the body opens, so the loop variable's slot lies just outside the body's range
    // from slot to slotEnd. A body declaration of the same name gets its own slot and hides it.
    code.slot = bind(source.member(kVar).text);
    code.block = block(source.member(kBody), true);
    closeScope();
}

// The arguments are compiled in the caller's scope, the result target too:
// it is resolved after the call returned.
void ProgramCode::Compiler::compileCall(const J& source, CodeNode& code)
{
    using namespace keys;
    list(code, source.member(kArgs));
    code.child[0] = member(source, kResult);
    // Null when no function has that name. A recursive call gets no function here, only its
    // arguments and result target.
    if (code.kind == KindCode::FnCall) code.function = code_.findFunction(source.member(kName).text);
}

ProgramCode::ProgramCode()
{
    main_.name = "main";
    process_.name = "process";
}

ProgramCode::ProgramCode(const J& program) : ProgramCode()
{
    const NodeItems<J>& definitions = program.member("functions").items;
    for (const J& definition : definitions) {
        FunctionCode& function = functions_.emplace_back();
        function.name = definition.member(keys::kName).text;
        function.definition = &definition;
        function.returnsVoid = definition.member(keys::kReturn).text == "void";
        // The last of several definitions with one name is the one calls reach, though the earlier
        // ones are compiled as well. The map keeps addresses, so functions_ must not move its
        // elements.
        functionsByName_.insert_or_assign(function.name, &function);
    }
    // A second pass, so that a body can call functions defined after it, or itself, and find them
    // by name.
    for (FunctionCode& function : functions_) {
        Compiler compiler(*this, function);
        compiler.openScope();
        for (const J& param : function.definition->member(keys::kParams).items) {
            // Built without newNode, so a parameter is not entered in byNode_.
            CodeNode& code = nodes_.emplace_back();
            code.source = &param;
            code.id = &param.member(keys::kId).text;
            const std::string& mode = param.member(keys::kMode).text;
            // "value" sets neither flag, "readonly" sets both, and any other mode, a missing one
            // included, sets only the first.
            code.flag = mode != "value";
            code.secondFlag = mode == "readonly";
            // Slots start at 0 in a new function, so parameter number i has slot i.
            code.slot = compiler.bind(param.member(keys::kName).text);
            function.params.push_back(&code);
        }
        // The frame's end unbinds every slot, the body's declarations with the rest.
        CodeNode* body = compiler.block(function.definition->member(keys::kBody), false);
        body->slotEnd = body->slot;
        function.body = body;
    }
    Compiler compiler(*this, main_);
    main_.body = compiler.block(program.member("body"), true);
}

// Null for an unknown name, which compileCall passes on to the call node.
const FunctionCode* ProgramCode::findFunction(const std::string& name) const
{
    const auto found = functionsByName_.find(name);
    return found == functionsByName_.end() ? nullptr : found->second;
}

const CodeNode* ProgramCode::nodeOf(const J& node) const
{
    return byNode_.find(&node);
}

// The same name gives the same slot on later calls. The names declared in the main body are not
// consulted: if that used 4 slots, the first new name gets slot 4 even when the body has one like
// it.
std::uint32_t ProgramCode::mainSlot(const std::string& name)
{
    const auto found = mainNames_.find(name);
    if (found != mainNames_.end()) return found->second;
    const auto slot = static_cast<std::uint32_t>(main_.slotNames.size());
    main_.slotNames.push_back(name);
    mainNames_.emplace(name, slot);
    return slot;
}

// Names bound here last only for this compilation, but slots that the node declares stay in main_.
// The number of main slots can therefore grow, and a count taken earlier may be too small.
const CodeNode& ProgramCode::compileDetached(const J& node)
{
    Compiler compiler(*this, main_);
    compiler.openScope();
    for (const auto& [name, slot] : mainNames_) compiler.bindExisting(name, slot);
    return *compiler.node(node);
}

}  // namespace vek
