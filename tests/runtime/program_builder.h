/*
 * Small inline functions join strings into JSON text for statements, blocks and functions, and
 * document() wraps that text in a root object and parses it. expandExpressions then walks the
 * parsed tree in place, replacing expression strings with parsed nodes and handing out ids.
 * runDocument executes the finished tree and collects what it emitted together with a possible
 * error. The builders nest by plain text, so whatever is passed as a body has to be JSON already,
 * usually made with list().
 */
#pragma once

// Program documents written compactly: a JSON string member that begins with
// "=" holds expression text (an "init" is parsed for its declaration's
// "type"), and every node with a kind but no id gets a fresh id.
#include "core/json_node.h"
#include "expression/expression_parser.h"
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <string>

namespace vek_test {

// Escapes quotes and backslashes and passes other characters through unchanged, so a"b becomes
// "a\"b".
inline std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + "\"";
}

inline std::string list(std::initializer_list<std::string> items)
{
    // The opening bracket alone gives size 1, so a size above 1 means an item has already been
    // written and a comma is due. No items give "[]".
    std::string result = "[";
    for (const std::string& item : items) result += (result.size() > 1 ? "," : "") + item;
    return result + "]";
}

// A statement of the kind with the given JSON members.
inline std::string stmt(const std::string& kind, const std::string& members = "")
{
    // The members arrive as ready JSON text, already separated by commas; without them the comma
    // after the kind has to go too.
    return "{\"kind\":" + quoted(kind) + (members.empty() ? "" : "," + members) + "}";
}

inline std::string field(const std::string& key, const std::string& expression)
{
    // The "=" goes inside the quotes: field("to", "n") yields "to":"=n", which expandExpressions
    // later recognises by its first character.
    return quoted(key) + ":" + quoted("=" + expression);
}

inline std::string out(const std::string& expression)
{
    return stmt("io.output", field("expr", expression));
}

inline std::string declare(const std::string& name, const std::string& type, const std::string& init,
                           bool isProtected = false)
{
    // The type is written as a plain string because expandExpressions reads it from the same
    // object to parse "init".
    return stmt("declare", "\"name\":" + quoted(name) + ",\"type\":" + quoted(type) + "," + field("init", init) +
                               (isProtected ? ",\"protected\":true" : ""));
}

inline std::string assign(const std::string& left, const std::string& right)
{
    return stmt("op.assign", field("left", left) + "," + field("right", right));
}

inline std::string forLoop(const std::string& from, const std::string& to, const std::string& body)
{
    // The loop variable is fixed to "i", so the body refers to it by that name, and a loop nested
    // in another uses the same name.
    return stmt("flow.for", "\"var\":\"i\"," + field("from", from) + "," + field("to", to) + ",\"body\":" + body);
}

// A loop that runs until the run stops it.
inline std::string endlessLoop()
{
    return stmt("flow.while", field("condition", "true") + ",\"body\":[]");
}

inline std::string call(const std::string& name)
{
    return stmt("fn.call", "\"name\":" + quoted(name) + ",\"args\":[]");
}

inline std::string voidFunction(const std::string& name, const std::string& body)
{
    return stmt("fn.define", "\"name\":" + quoted(name) + ",\"return\":\"void\",\"params\":[],\"body\":" + body);
}

inline std::string process(const std::string& body)
{
    return stmt("fn.process", "\"body\":" + body);
}

// A fn.parallel or fn.async block of processes.
inline std::string concurrentBlock(const std::string& kind, std::initializer_list<std::string> bodies)
{
    std::string processes = "[";
    for (const std::string& body : bodies) processes += (processes.size() > 1 ? "," : "") + process(body);
    return stmt(kind, "\"body\":" + processes + "]");
}

inline void expandExpressions(vek::J& node, int& counter, const QString& expectedType = QString())
{
    // The parsed tree replaces the string and is not descended into, so the nodes inside it keep
    // whatever ids the parser gave them.
    if (node.type == vek::J::Type::String && !node.text.empty() && node.text[0] == '=') {
        node = vek::parseTypedExpression(QString::fromStdString(node.text.substr(1)), expectedType);
        return;
    }
    if (node.type == vek::J::Type::Array) {
        for (vek::J& item : node.items) expandExpressions(item, counter);
        return;
    }
    if (node.type != vek::J::Type::Object) return;
    // The id is added before the loop over the members, which must not grow while they are
    // iterated. The counter is shared by the whole walk, so a parent is numbered before the nodes
    // below it, and a node that brings its own id keeps it.
    if (node.hasMember("kind") && !node.hasMember("id"))
        node.memberRef("id") = vek::J::fromStdString("n" + std::to_string(++counter));
    // Copied out before the children are rewritten, and passed on for "init" alone; expressions
    // under other keys are parsed without an expected type.
    const QString type = QString::fromStdString(node.member("type").text);
    for (auto& [key, child] : node.members) expandExpressions(child, counter, key == "init" ? type : QString());
}

inline vek::J document(const std::string& body, const std::string& functions = "[]")
{
    const std::string text = R"({"schema":"vek.ast","version":1,"functions":)" + functions + R"(,"body":)" + body + "}";
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // An ASSERT cannot be used in a function that returns a value. After malformed text the test
    // is marked failed, the text is printed, and the walk goes on over an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    vek::J root = vek::readJson(json.object());
    int counter = 0;
    expandExpressions(root, counter);
    return root;
}

// What a run left behind. After a run without a RuntimeError, error and location stay empty; after
// a failed one, output still holds the text emitted before the error.
struct Outcome {
    std::string output;
    std::string error;
    std::string location;
};

// Runs a validated document on the runtime; the output joins every emitted text.
inline Outcome runDocument(vek::Runtime& runtime, const vek::J& program)
{
    Outcome outcome;
    try {
        runtime.run(program, [&](const std::string& text, bool lineBreak) {
            outcome.output += text;
            if (lineBreak) outcome.output += '\n';
        });
    } catch (const vek::RuntimeError& error) {
        // Only RuntimeError becomes part of the outcome; any other exception passes through to the
        // test.
        outcome.error = error.what();
        outcome.location = error.location;
    }
    return outcome;
}

}  // namespace vek_test
