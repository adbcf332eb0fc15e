/*
 * Builds the text of one program document by joining strings. Both public write calls go through
 * the same loop, which emits a fixed opening of one function and one declaration, then appends
 * copies of the same for-loop until the chosen counter reaches its target. The small helpers
 * return pieces of text and raise the counters as they go, so the stopping test sees what has been
 * written so far. The counters run on across calls on one object, while the text starts afresh.
 */
#pragma once

// A generator of large, valid program documents for the benchmarks.
#include <QByteArray>

#include <functional>

namespace vek::bench {

// Writes one valid program as JSON text: a function and a main body of loops
// that declare, call, assign, branch and print, until a node or statement
// count is reached. Every id is unique.
class ProgramWriter {
public:
    // About `targetNodes` nodes.
    QByteArray write(int targetNodes)
    {
        // The test runs only between whole loops, so the count can pass the target: the opening
        // has 8 nodes and a loop 21, and a target of 100 ends at 8 + 5 * 21 = 113.
        return writeWhile([&] { return nodes_ < targetNodes; });
    }

    // At least `targetStatements` statements, counted in every body.
    QByteArray writeStatements(int targetStatements)
    {
        return writeWhile([&] { return statements_ < targetStatements; });
    }

    int nodes() const { return nodes_; }
    int statements() const { return statements_; }

private:
    QByteArray writeWhile(const std::function<bool()>& more)
    {
        out_ = "{\"schema\":\"vek.ast\",\"version\":1,\"functions\":[";
        writeFunction();
        out_ += "],\"body\":[";
        out_ += statement("declare") + ",\"name\":\"total\",\"type\":\"int64\",\"init\":" + literal(0) + "}";
        while (more()) {
            out_ += ",";
            writeLoop();
        }
        out_ += "]}";
        return out_;
    }

    QByteArray nextId()
    {
        ++nodes_;
        return "n" + QByteArray::number(nodes_);
    }

    // Leaves the object open: the caller appends further members, each with a leading comma, and
    // the closing brace. The kind goes in unescaped.
    QByteArray head(const char* kind) { return QByteArray("{\"kind\":\"") + kind + "\",\"id\":\"" + nextId() + "\""; }

    QByteArray statement(const char* kind)
    {
        ++statements_;
        return head(kind);
    }

    QByteArray literal(int value)
    {
        return head("literal") + ",\"type\":\"int64\",\"value\":\"" + QByteArray::number(value) + "\"}";
    }

    QByteArray var(const char* name) { return head("var") + ",\"name\":\"" + name + "\"}"; }

    QByteArray binary(const char* op, const QByteArray& left, const QByteArray& right)
    {
        return head("binary") + ",\"op\":\"" + op + "\",\"left\":" + left + ",\"right\":" + right + "}";
    }

    void writeFunction()
    {
        out_ += statement("fn.define") + ",\"name\":\"twice\",\"return\":\"int64\",\"params\":["
            + head("param") + ",\"name\":\"n\",\"type\":\"int64\",\"mode\":\"value\"}],\"body\":["
            + statement("flow.return") + ",\"expr\":" + binary("+", var("n"), var("n")) + "}]}";
    }

    void writeLoop()
    {
        out_ += statement("flow.for") + ",\"var\":\"i\",\"from\":" + literal(1) + ",\"to\":" + literal(3)
            + ",\"body\":[";
        out_ += statement("declare") + ",\"name\":\"x\",\"type\":\"int64\",\"init\":" + binary("*", var("i"), literal(2))
            + "},";
        out_ += statement("fn.call") + ",\"name\":\"twice\",\"args\":[" + var("x") + "],\"result\":" + var("x") + "},";
        out_ += statement("op.assign") + ",\"left\":" + var("total") + ",\"right\":" + binary("+", var("total"), var("x"))
            + "},";
        // With i at most 3, x is at most 3 * 2 doubled, 12, so the output branch is present but
        // not taken.
        out_ += statement("flow.if") + ",\"condition\":" + binary("logic.gt", var("x"), literal(100)) + ",\"then\":["
            + statement("io.output") + ",\"expr\":" + var("x") + "}]}";
        out_ += "]}";
    }

    QByteArray out_;
    int nodes_ = 0;
    int statements_ = 0;
};

}  // namespace vek::bench
