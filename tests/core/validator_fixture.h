#pragma once

// Builders shared by the document and statement validation tests. Findings are
// compared as "id CODE message" lines so that a failing table row prints readably.

#include "core/check_context.h"
#include "core/json_node.h"
#include "libraries/library_statements.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <utility>
#include <vector>

namespace vek::validator_test {

using Lines = std::vector<std::string>;

inline J parseDocument(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return readJson(json.object());
}

// A document with the given "body" and "functions" arrays (JSON text).
inline std::string program(const std::string& body, const std::string& functions = "[]")
{
    return R"({"schema":"vek.ast","version":1,"functions":)" + functions + R"(,"body":)" + body + "}";
}

inline Lines lines(const std::vector<Diagnostic>& diagnostics)
{
    Lines result;
    for (const Diagnostic& d : diagnostics)
        result.push_back((d.nodeId.empty() ? "-" : d.nodeId) + " " + d.code + " " + d.message);
    return result;
}

struct Outcome {
    Lines errors;
    Lines warnings;
};

inline Outcome validate(const J& document)
{
    CheckContext context(vek::library::libraryRules());
    const std::vector<Diagnostic> returned = context.validateProgram(document);
    EXPECT_EQ(lines(returned), lines(context.errors));
    return {lines(returned), lines(context.warnings)};
}

inline Outcome validate(const std::string& documentText)
{
    return validate(parseDocument(documentText));
}

// One validation case: a document and every finding it must give, in order.
struct ValidationCase {
    const char* name;
    std::string document;
    Lines errors;
    Lines warnings = {};
};

inline void expectOutcomes(const std::vector<ValidationCase>& cases)
{
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = validate(c.document);
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(outcome.warnings, c.warnings);
    }
}

}  // namespace vek::validator_test
