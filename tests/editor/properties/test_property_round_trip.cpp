// Every statement of the example programs survives its own rows: each
// row that is parsed, re-entered with a blank appended, reads back the same,
// and the edited program still passes the checks.
#include "editor/properties/property_commit.h"
#include "editor/properties/property_rows.h"

#include "../editing/editing_documents.h"
#include "core/check_context.h"
#include "libraries/library_statements.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using vek::J;

void collectStatements(const J& node, std::vector<const J*>& out)
{
    for (const char* member : {"functions", "body", "then", "else"}) {
        for (const J& statement : node.member(member).items) {
            out.push_back(&statement);
            collectStatements(statement, out);
        }
    }
}

// The rows' texts with a blank appended to every editable row but the
// flags, which must be exactly "true" or "false", and the plain texts, which
// are stored as typed.
vek::PropertyEdits paddedEdits(const std::vector<vek::PropertyRow>& rows)
{
    const QStringList flags = {"readonly", "unbounded", "protected", "name", "type", "return",
                               "var",      "text",      "view",      "compare"};
    vek::PropertyEdits edits;
    for (const vek::PropertyRow& row : rows) {
        if (row.readOnly) continue;
        edits.baseline[row.key] = row.value;
        edits.edited[row.key] = flags.contains(row.key) ? row.value : row.value + QLatin1Char(' ');
    }
    return edits;
}

QStringList valuesOf(const std::vector<vek::PropertyRow>& rows)
{
    QStringList values;
    for (const vek::PropertyRow& row : rows) values << row.key + '=' + row.value.trimmed();
    return values;
}

TEST(PropertyRoundTrip, EveryExampleStatementParsesBackFromItsRows)
{
    const QDir examples(QStringLiteral(VEK_FIXTURES "/../../examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.vek")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(examples.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const J document = vek_test::nodeOf(file.readAll().constData());
        std::vector<const J*> statements;
        collectStatements(document, statements);
        ASSERT_FALSE(statements.empty()) << name.toStdString();
        J edited = document;
        for (const J* statement : statements) {
            const std::string where = name.toStdString() + " " + statement->member("id").text;
            const vek::PropertyRowContext context;
            const auto rows = vek::propertyRows(document, *statement, context);
            const vek::PropertyCommit result = vek::applyPropertyEdits(*statement, paddedEdits(rows));
            ASSERT_TRUE(result.ok) << where << ": " << result.message.toStdString();
            auto after = vek::propertyRows(document, result.node, context);
            EXPECT_EQ(valuesOf(after), valuesOf(rows)) << where;
            *edited.findById(QString::fromStdString(statement->member("id").text)) = result.node;
        }
        // The program with every statement re-entered still passes the checks.
        const auto errors = vek::CheckContext(vek::library::libraryRules()).validateProgram(edited);
        EXPECT_TRUE(errors.empty()) << name.toStdString() << ": " << (errors.empty() ? "" : errors[0].message);
    }
}

}  // namespace
