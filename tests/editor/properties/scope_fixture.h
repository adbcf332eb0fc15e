#pragma once

#include "core/json_node.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vek_test {

// A function f(value int64 n, readonly float64 x) -> float64, two functions
// named g (the first returns int64), and a main program whose declarations
// come first, followed by one statement of each shape the walk and the
// suggestions treat apart. Variables visible after the declarations (byte
// order): db database, db2 database, fh file, fixed float64[] (read-only),
// flag bool (read-only), grid int64[][], m matrix64, names string[], ratio
// float64, s string, total int64 (protected), vals float64[], xs list<float64>.
inline const char* const kScopeDocument = R"({"schema": "vek.ast", "version": 1,
 "functions": [
  {"kind": "fn.define", "id": "f", "name": "f", "return": "float64", "params": [
    {"kind": "param", "id": "f-n", "name": "n", "type": "int64", "mode": "value"},
    {"kind": "param", "id": "f-x", "name": "x", "type": "float64", "mode": "readonly"}],
   "body": [
    {"kind": "flow.return", "id": "f-first", "expr": {"kind": "var", "id": "f-first-e", "name": "x"}},
    {"kind": "declare", "id": "f-y", "name": "y", "type": "float64", "protected": true},
    {"kind": "fn.recurse", "id": "f-rec", "args": [], "result": {"kind": "var", "id": "f-rec-r", "name": "y"}},
    {"kind": "fn.parallel", "id": "f-par", "body": [
     {"kind": "fn.process", "id": "f-proc", "body": [
      {"kind": "flow.return", "id": "f-proc-ret"},
      {"kind": "fn.recurse", "id": "f-proc-rec"}]}]}]},
  {"kind": "fn.define", "id": "g", "name": "g", "return": "int64", "params": [], "body": []},
  {"kind": "fn.define", "id": "g-again", "name": "g", "return": "string", "params": [], "body": []}],
 "body": [
  {"kind": "declare", "id": "db", "name": "db", "type": "database", "init": {"kind": "database", "id": "db-i", "args": [
    {"kind": "literal", "id": "db-1", "type": "string", "value": "name"},
    {"kind": "literal", "id": "db-2", "type": "string", "value": "string"},
    {"kind": "literal", "id": "db-3", "type": "string", "value": "age"},
    {"kind": "literal", "id": "db-4", "type": "string", "value": "int64"}]}},
  {"kind": "declare", "id": "db2", "name": "db2", "type": "database", "init": {"kind": "var", "id": "db2-i", "name": "db"}},
  {"kind": "declare", "id": "fh", "name": "fh", "type": "file"},
  {"kind": "declare", "id": "fixed", "name": "fixed", "type": "float64[]", "readonly": true},
  {"kind": "declare", "id": "flag", "name": "flag", "type": "bool", "readonly": true},
  {"kind": "declare", "id": "grid", "name": "grid", "type": "int64[][]"},
  {"kind": "declare", "id": "m", "name": "m", "type": "matrix64"},
  {"kind": "declare", "id": "names", "name": "names", "type": "string[]"},
  {"kind": "declare", "id": "ratio", "name": "ratio", "type": "float64"},
  {"kind": "declare", "id": "s", "name": "s", "type": "string"},
  {"kind": "declare", "id": "total", "name": "total", "type": "int64", "protected": true},
  {"kind": "declare", "id": "vals", "name": "vals", "type": "float64[]"},
  {"kind": "declare", "id": "xs", "name": "xs", "type": "list<float64>"},
  {"kind": "flow.if", "id": "if", "condition": {"kind": "var", "id": "if-c", "name": "flag"},
   "then": [
    {"kind": "declare", "id": "s2", "name": "s", "type": "int64"},
    {"kind": "io.output", "id": "then-out"}],
   "else": [{"kind": "io.output", "id": "else-out"}]},
  {"kind": "flow.for", "id": "loop", "var": "ratio", "body": [
    {"kind": "declare", "id": "local", "name": "local", "type": "string"},
    {"kind": "io.output", "id": "loop-out"}]},
  {"kind": "fn.parallel", "id": "par", "body": [
   {"kind": "fn.process", "id": "proc", "body": [{"kind": "flow.return", "id": "proc-ret"}]}]},
  {"kind": "fn.async", "id": "async", "body": [{"kind": "io.output", "id": "async-out"}]},
  {"kind": "list.append", "id": "app", "target": {"kind": "var", "id": "app-t", "name": "xs"}},
  {"kind": "io.read", "id": "rd", "target": {"kind": "var", "id": "rd-t", "name": "s"}},
  {"kind": "io.listdir", "id": "ls"},
  {"kind": "io.display", "id": "disp"},
  {"kind": "io.output", "id": "out"},
  {"kind": "io.input", "id": "in"},
  {"kind": "draw.point", "id": "dot"},
  {"kind": "op.copy", "id": "copy"},
  {"kind": "op.swap", "id": "swap", "left": {"kind": "var", "id": "swap-l", "name": "ratio"},
   "right": {"kind": "var", "id": "swap-r", "name": "total"}},
  {"kind": "op.assign", "id": "assign", "left": {"kind": "var", "id": "assign-l", "name": "ratio"},
   "right": {"kind": "literal", "id": "assign-r", "type": "int64", "value": "1"}},
  {"kind": "fn.call", "id": "call", "name": "g", "args": []},
  {"kind": "sys.comment", "id": "end"}]})";

// The document of a JSON object text; anything else gives a null node.
inline vek::J nodeOfText(const char* json)
{
    QJsonParseError error;
    const QJsonDocument parsed = vek::parseJsonText(QByteArray(json), &error);
    return parsed.isObject() ? vek::readJson(QJsonValue(parsed.object())) : vek::J();
}

inline vek::J scopeDocument() { return nodeOfText(kScopeDocument); }

// The node with `id`, or the null node.
inline const vek::J& nodeWithId(const vek::J& document, const char* id)
{
    const vek::J* node = document.findById(QString::fromUtf8(id));
    return node != nullptr ? *node : vek::nullNode();
}

}  // namespace vek_test
