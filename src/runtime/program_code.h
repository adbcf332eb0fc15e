#pragma once

#include "core/json_node.h"
#include "core/kind_table.h"
#include "runtime/kind_codes.h"
#include "runtime/node_index.h"
#include "values/value.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vek {

namespace library {
struct MutationOp;
}

// The operators of a "binary" node, and of checkedIntegerOp.
enum class BinaryOp : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntegerDivide,
    Remainder,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    Greater,
    Unknown,
};

// The operators that have an integer form: applied to two int64 operands,
// each gives an int64 or a truth value.
inline bool hasIntegerForm(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Divide:
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::Unknown:
        return false;
    default:
        return true;
    }
}

// The kinds outside the kind table that the interpreter knows by their text.
enum class OutsideKind : std::uint8_t { None, NativeCall, MatrixElement, MatrixRows, MatrixCols, Keyboard, Terminal };

// A literal whose value is decoded once: a scalar in the node's payload.
enum class ScalarLiteral : std::uint8_t { None, Int64, Float64, Bool };

// How the interpreter reads a node as an operator's operand, chosen when the
// node is compiled so that evaluating it takes one decision.
enum class OperandCode : std::uint8_t { Other, Var, Int64Literal, Binary };

constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

enum class FlowSignal { Normal = 0, Break = 1, Continue = 2, Return = 3, Stop = 4 };

class Runtime;
struct CodeNode;
// Runs a statement once its operation is counted and its position taken:
// chosen for each node when it is compiled, so that running a statement
// takes one indirect call instead of a dispatch over every kind.
using StatementRunner = FlowSignal (*)(Runtime& runtime, const CodeNode& node);
// The runner of the kinds without one of their own, and of nodes that are
// no statement (statement_execution.cpp).
FlowSignal runAnyStatement(Runtime& runtime, const CodeNode& node);
// The runner of the node's kind (statement_execution.cpp).
StatementRunner statementRunnerOf(const CodeNode& node);

// What the compiled form of an absent member points to: a node of no kind,
// located nowhere, whose evaluation fails as an unsupported expression.
extern const CodeNode kAbsentNode;

// One node of a compiled program. Its children sit in fixed places by kind:
//   binary, op.assign, op.swap         child[0] left, child[1] right
//   index                              child[0] base, child[1] index
//   db.field, matrix.element           child[0] base, child[1] row, child[2] column
//   declare                            child[0] init; slot
//   flow.if                            child[0] condition, block then, otherBlock else
//   flow.while                         child[0] condition, block body
//   flow.for                           child[0] from, child[1] to, child[2] step; block body; slot
//   flow.switch                        child[0] selector, list the cases
//   flow.case / flow.default           child[0] value; block body
//   fn.call / fn.recurse               list args, child[0] result; function
//   fn.parallel / fn.async             list the processes, each with block body
//   expr-like kinds with "expr"        child[0] expr
//   file                               child[0] value
//   fill                               list dims, child[0] value
//   list, array                        list items
//   functions with "args", net.*, term.*, ext.call   list args, child[0] target
//   library statements (list.*, db.insert, ...)   child[0] target, child[1] value, list args
//   io.input                           child[0] target, child[1] prompt
//   sys.progress                       child[0] current, child[1] total
//   fn.timer                           child[0] target
//   a block of statements              list the statements; slots [slot, slotEnd) are its declarations'
// The library families take the target, value and arguments of their node
// in these places (CompiledOperands); any other member they read from
// `source` and reach its compiled form through ProgramCode::nodeOf.
struct CodeNode {
    KindCode kind = KindCode::None;
    OutsideKind outside = OutsideKind::None;
    BinaryOp op = BinaryOp::Unknown;
    ScalarLiteral literal = ScalarLiteral::None;
    OperandCode operand = OperandCode::Other;
    // The count of the node's int64 reading in one step (Runtime::quickInteger):
    // an int64 literal 1, a variable 2, an element of a variable by either of
    // those 3 plus its index's, an operator with an integer form over two of
    // these 1 plus theirs; 0 for any other node.
    std::uint8_t integerTicks = 0;
    // integerTicks of the node read on its own in one step: 0 for an element,
    // whose reading on its own names its index last, not itself.
    std::uint8_t quickTicks = 0;
    // declare: read-only; flow.while: unbounded; parameter: by reference.
    bool flag = false;
    // declare: protected; parameter: read-only reference.
    bool secondFlag = false;
    // In a branch the statement holds the block's lock: its runner takes it.
    bool takesLock = false;
    StatementRunner run = &runAnyStatement;
    std::uint32_t slot = kNoSlot;
    std::uint32_t slotEnd = kNoSlot;
    // A scalar literal's bits; flow.while's time limit in milliseconds.
    std::uint64_t payload = 0;
    const J* source = nullptr;
    const std::string* id = nullptr;
    KindRef kindRef;
    // Absent children are absentNode(), never null.
    const CodeNode* child[3] = {&kAbsentNode, &kAbsentNode, &kAbsentNode};
    const CodeNode* block = &kAbsentNode;
    const CodeNode* otherBlock = &kAbsentNode;
    std::vector<const CodeNode*> list;
    // A literal of any other type, built once.
    const Value* constant = nullptr;
    // fn.call: the called function, or null when none has the name.
    const struct FunctionCode* function = nullptr;
    // A library statement's row.
    const library::MutationOp* statement = nullptr;
};

inline const CodeNode& absentNode()
{
    return kAbsentNode;
}
inline bool isPresent(const CodeNode& node)
{
    return &node != &absentNode();
}

// A function, or the main program's body: its frame's slot count and the
// name each slot was declared with.
struct FunctionCode {
    std::string name;
    const J* definition = nullptr;
    // One node per parameter: flag for "reference" or "readonly", secondFlag for "readonly".
    std::vector<CodeNode*> params;
    const CodeNode* body = nullptr;
    bool returnsVoid = false;
    std::vector<std::string> slotNames;
};

// A program compiled once before it runs: every node decoded, every
// variable reference resolved to a slot of its function's frame. The
// document must outlive the code, which points into it.
class ProgramCode {
public:
    explicit ProgramCode(const J& program);
    // An empty program whose main frame has the given names, for compiling
    // lone expressions against them (compileDetached).
    ProgramCode();
    ProgramCode(const ProgramCode&) = delete;
    ProgramCode& operator=(const ProgramCode&) = delete;

    const FunctionCode& main() const { return main_; }
    // The pseudo function whose name a parallel branch's call stack starts with.
    const FunctionCode& process() const { return process_; }
    const FunctionCode* findFunction(const std::string& name) const;
    // The compiled form of a node of the document, or null.
    const CodeNode* nodeOf(const J& node) const;

    // The main frame's slot of the name, added when new.
    std::uint32_t mainSlot(const std::string& name);
    // Compiles a node that is not part of the document against the main frame's names.
    const CodeNode& compileDetached(const J& node);

private:
    class Compiler;

    std::deque<CodeNode> nodes_;
    std::deque<Value> constants_;
    std::deque<FunctionCode> functions_;
    std::map<std::string, const FunctionCode*> functionsByName_;
    NodeIndex byNode_;
    FunctionCode main_;
    FunctionCode process_;
    // The names of the main frame's slots for compileDetached.
    std::map<std::string, std::uint32_t> mainNames_;
};

}  // namespace vek
