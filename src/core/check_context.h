#pragma once

#include "core/diagnostic.h"
#include "core/json_node.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vek {

struct LibraryRules;

// The type of an expression or place whose fault was already reported.
// expectType accepts it against any type, so that one fault gives one
// diagnostic; checks that derive a type from a refused one give it too.
inline constexpr const char* kNoType = "?";

// What the validator knows of one visible name.
struct ScopeEntry {
    std::string type = kNoType;
    bool writable = false;
    std::map<std::string, std::string> columns;
    bool isProtected = false;
    std::string declarationId;
};

struct FunctionSignature {
    std::string returnType;
    std::vector<ScopeEntry> parameters;
    std::vector<std::string> modes;
};

using Scope = std::map<std::string, ScopeEntry>;
using ColumnMap = std::map<std::string, std::string>;

// Deepest nesting of statements and expressions the validator walks; deeper
// subtrees are reported once and skipped, so no document exhausts the stack.
constexpr int kMaxValidationDepth = 200;

// The return type while the main program or a concurrent branch body is checked.
constexpr const char* kMainReturnMarker = "<main>";

// The validator state: collects diagnostics over one walk of a document.
class CheckContext {
public:
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings;
    std::map<std::string, std::string> declarations;
    std::set<std::string> referencedDeclarations;
    std::set<std::string> seenIds;
    std::map<std::string, std::string> dbFieldTypes;
    std::vector<Scope> scopes;
    std::map<std::string, FunctionSignature> functions;
    std::string returnType = "void";
    std::string functionName;
    std::int32_t loopDepth = 0;
    std::int32_t concurrentDepth = 0;

    // The families' validation halves come from the library layer
    // (vek::library::libraryRules()); the table must outlive the context.
    explicit CheckContext(const LibraryRules& rules) : rules_(&rules) {}

    const LibraryRules& libraryRules() const { return *rules_; }

    std::vector<Diagnostic> validateProgram(const J& document);

    bool checkBlock(const J& parent, const std::string& key);
    bool checkStatement(const J& node);
    void declareLocal(const J& node, const std::string& name, ScopeEntry entry);
    ScopeEntry lookupName(const J& node, const std::string& name);

    void addDiagnostic(const J& node, const std::string& code, const std::string& message);
    void checkNodeObject(const J& node);
    std::string requireString(const J& node, const std::string& key);
    bool requireArray(const J& node, const std::string& key);
    // E_TYPE "Expected <expected>, got <actual>" unless the two agree. kNoType
    // and the empty text (a type member found missing, already reported by
    // requireString) agree with any type.
    void expectType(const J& node, const std::string& expected, const std::string& actual);

    std::string expressionType(const J& node);

    std::string checkCall(const J& node);
    ScopeEntry lvalueType(const J& node);
    std::string checkMatrixElementTarget(const J& node, bool asTarget);
    ColumnMap databaseSchemaOf(const J& node) const;

    // Nesting guard of the recursive walks (statements and expressions).
    // Returns false, after reporting E_NODE "Document nested too deeply" once
    // per validation, when the node lies deeper than kMaxValidationDepth; the
    // caller then skips the subtree. Every true must be paired with leaveNested.
    bool enterNested(const J& node);
    void leaveNested() { --nestingDepth_; }

private:
    const LibraryRules* rules_;
    std::int32_t nestingDepth_ = 0;
    bool nestingReported_ = false;
};

// The type of one expression outside a document walk; kNoType when typing
// reported any error.
std::string inferExpressionType(const J& node, const Scope& scope, const LibraryRules& rules);

}  // namespace vek
