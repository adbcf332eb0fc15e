/*
 * Holds the texts of node member names as std::string constants, each text under one constant.
 * Being inline, a constant is one object shared by the sources that include the header, so
 * repeated inclusion neither breaks the one-definition rule nor makes further copies. The text is
 * what a lookup compares: changing a literal changes which member is found, while renaming a
 * constant leaves the data's keys as they are.
 */
#pragma once

#include <string>

namespace vek::keys {

// Node member names, built once so that a member lookup builds no temporary.
inline const std::string kId = "id";
inline const std::string kKind = "kind";
inline const std::string kName = "name";
inline const std::string kOp = "op";
inline const std::string kLeft = "left";
inline const std::string kRight = "right";
inline const std::string kExpr = "expr";
inline const std::string kBase = "base";
inline const std::string kIndex = "index";
inline const std::string kRow = "row";
// Not interchangeable with kColumn below: "col" and "column" are different keys, and a lookup by
// one does not find a member stored under the other.
inline const std::string kCol = "col";
inline const std::string kColumn = "column";
inline const std::string kType = "type";
inline const std::string kValue = "value";
inline const std::string kArgs = "args";
inline const std::string kItems = "items";
inline const std::string kDims = "dims";
inline const std::string kCondition = "condition";
inline const std::string kBody = "body";
inline const std::string kThen = "then";
inline const std::string kElse = "else";
inline const std::string kInit = "init";
inline const std::string kFrom = "from";
inline const std::string kTo = "to";
inline const std::string kResult = "result";
inline const std::string kParams = "params";
inline const std::string kMode = "mode";
inline const std::string kReturn = "return";
inline const std::string kReadonly = "readonly";
inline const std::string kProtected = "protected";
inline const std::string kStep = "step";
inline const std::string kVar = "var";
// The key is spelled with an underscore, unlike the constant, and must match the document's text
// exactly.
inline const std::string kTimeoutMs = "timeout_ms";
inline const std::string kUnbounded = "unbounded";
inline const std::string kSelector = "selector";
inline const std::string kTarget = "target";
inline const std::string kCurrent = "current";
inline const std::string kTotal = "total";
inline const std::string kText = "text";
inline const std::string kPrompt = "prompt";
inline const std::string kView = "view";
inline const std::string kOperation = "operation";
inline const std::string kSource = "source";
inline const std::string kCompare = "compare";
inline const std::string kParent = "parent";
inline const std::string kTree = "tree";
inline const std::string kFile = "file";
inline const std::string kFolder = "folder";
inline const std::string kError = "error";

}  // namespace vek::keys
