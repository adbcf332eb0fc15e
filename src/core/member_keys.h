#pragma once

#include <string>

namespace vek::keys {

// Node member names, built once so that a member lookup builds no temporary.
// On a run's copy of the program, lookups with these very objects are
// remembered per node (cacheHotMembers), so they cost no search. The names
// sit in rows of eight: a name's column is the cache entry where a node's
// lookup of it starts (J::MemberCache::home), and the names that one kind
// reads on each visit never share a column, so each is found at once. The
// empty texts only keep the columns; a row of libstdc++ strings fills the
// 256 bytes of alignment.
alignas(256) inline const std::string kNames[] = {
    "col", "left", "kind", "name", "index", "right", "id", "type",
    "column", "expr", "op", "row", "init", "dims", "mode", "args",
    "items", "base", "then", "value", "return", "else", "total", "condition",
    "from", "body", "var", "text", "selector", "protected", "prompt", "to",
    "result", "readonly", "timeout_ms", "operation", "view", "step", "", "params",
    "unbounded", "current", "target", "", "", "", "", "",
};

inline const std::string& kId = kNames[6];
inline const std::string& kKind = kNames[2];
inline const std::string& kName = kNames[3];
inline const std::string& kOp = kNames[10];
inline const std::string& kLeft = kNames[1];
inline const std::string& kRight = kNames[5];
inline const std::string& kExpr = kNames[9];
inline const std::string& kBase = kNames[17];
inline const std::string& kIndex = kNames[4];
inline const std::string& kRow = kNames[11];
inline const std::string& kCol = kNames[0];
inline const std::string& kColumn = kNames[8];
inline const std::string& kType = kNames[7];
inline const std::string& kValue = kNames[19];
inline const std::string& kArgs = kNames[15];
inline const std::string& kItems = kNames[16];
inline const std::string& kDims = kNames[13];
inline const std::string& kCondition = kNames[23];
inline const std::string& kBody = kNames[25];
inline const std::string& kThen = kNames[18];
inline const std::string& kElse = kNames[21];
inline const std::string& kInit = kNames[12];
inline const std::string& kFrom = kNames[24];
inline const std::string& kTo = kNames[31];
inline const std::string& kResult = kNames[32];
inline const std::string& kParams = kNames[39];
inline const std::string& kMode = kNames[14];
inline const std::string& kReturn = kNames[20];
inline const std::string& kReadonly = kNames[33];
inline const std::string& kProtected = kNames[29];
inline const std::string& kStep = kNames[37];
inline const std::string& kVar = kNames[26];
inline const std::string& kTimeoutMs = kNames[34];
inline const std::string& kUnbounded = kNames[40];
inline const std::string& kSelector = kNames[28];
inline const std::string& kTarget = kNames[42];
inline const std::string& kCurrent = kNames[41];
inline const std::string& kTotal = kNames[22];
inline const std::string& kText = kNames[27];
inline const std::string& kPrompt = kNames[30];
inline const std::string& kView = kNames[36];
inline const std::string& kOperation = kNames[35];

// Further members, which no kind caches.
inline const std::string kSource = "source";
inline const std::string kCompare = "compare";
inline const std::string kParent = "parent";
inline const std::string kTree = "tree";
inline const std::string kFile = "file";
inline const std::string kFolder = "folder";
inline const std::string kError = "error";

}  // namespace vek::keys
