/*
 * Translates keypad keys and palette tokens into text for a value cell. keypadKeyText handles the
 * two keys that shorten the text and leaves the others to keypadKeyInsertion, which looks them up
 * in the key lists; expressionSnippet does the same for palette tokens with its call templates.
 * All functions are pure apart from the lists, which are built on first use.
 */
#include "editor/properties/keyboard_keys.h"

#include <QStringList>

#include <vector>

namespace vek {
namespace {

// The keys appended as they are.
const QStringList& plainTextKeys()
{
    static const QStringList keys{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "*",
                                  "/", "%", "=", "<", ">", "(", ")", "[", "]", ",", ".", " "};
    return keys;
}

// The keys appended as a word between blanks.
const QStringList& wordKeys()
{
    static const QStringList keys{"div", "AND", "OR", "XOR", "NOT"};
    return keys;
}

// The property rows a snippet may go into (besides the "arg:" rows).
const QStringList& expressionPropertyKeys()
{
    static const QStringList keys{"init",   "left",   "right",  "from", "to",   "step",
                                  "condition", "selector", "prompt", "expr", "result", "args",
                                  "target", "source", "file",   "parent", "value", "column"};
    return keys;
}

// Tokens whose snippet is the token followed by a fixed argument list.
struct CallTemplate {
    QStringList tokens;
    const char* arguments;
};

const std::vector<CallTemplate>& callTemplates()
{
    // The search stops at the first entry holding the token, so a token belongs in one entry.
    static const std::vector<CallTemplate> templates{
        {{"rows", "cols", "matrix64", "array64"}, "(M)"},
        {{"bit_not", "byte_ascii"}, "(x)"},
        {{"bit_and", "bit_or", "bit_xor", "bit_shl", "bit_shr"}, "(x, y)"},
        {{"text_lower_ascii", "text_csv", "text_html", "text_trim_ascii", "csv_parse", "text_parse_int", "math_exp",
          "math_log"},
         "(x)"},
    };
    return templates;
}

}  // namespace

std::optional<QString> keypadKeyInsertion(const QString& key)
{
    // Inserts a backslash and the letter n, not a line break.
    if (key == QLatin1String("NEWLINE")) return QStringLiteral("\\n");
    if (key == QLatin1String("QUOTE")) return QStringLiteral("\"");
    if (key == QLatin1String("BACKSLASH")) return QStringLiteral("\\");
    if (plainTextKeys().contains(key)) return key;
    // The blanks are added without looking at the text before them: "a" and "div" give "a div ",
    // and "a AND " followed by "NOT" has two blanks in the middle.
    if (wordKeys().contains(key)) return QLatin1Char(' ') + key + QLatin1Char(' ');
    return std::nullopt;
}

std::optional<QString> keypadKeyText(const QString& text, const QString& key)
{
    // On an empty text the length is -1, for which left() returns the whole, still empty, string.
    if (key == QLatin1String("BACK")) return text.left(text.size() - 1);
    // An empty string is a valid new text here, unlike nullopt, which means the key is unknown;
    // callers have to keep the two apart.
    if (key == QLatin1String("CLEAR")) return QString();
    if (const std::optional<QString> inserted = keypadKeyInsertion(key)) return text + *inserted;
    return std::nullopt;
}

bool isExpressionPropertyKey(const QString& key)
{
    // Only the prefix of an argument row is tested, not the number after it.
    return expressionPropertyKeys().contains(key) || key.startsWith(QLatin1String("arg:"));
}

QString expressionSnippet(const QString& token)
{
    if (token == QLatin1String("matrixfill")) return QStringLiteral("matrixfill(3, 3, 0.0)");
    if (token == QLatin1String("format")) return QStringLiteral("format(\"%v\", x)");
    if (token == QLatin1String("text_split")) return QStringLiteral("text_split(x, \"|\", 0)");
    for (const CallTemplate& call : callTemplates()) {
        if (call.tokens.contains(token)) return token + QLatin1String(call.arguments);
    }
    // A function name found in no template also ends up here and is inserted without parentheses,
    // so a new function needs an entry above.
    return QLatin1Char(' ') + token + QLatin1Char(' ');
}

}  // namespace vek
