#include "core/regex_match.h"

#include <QRegularExpression>
#include <QString>

#include <unordered_map>

namespace vek {

namespace {

// Patterns are few and fixed by the callers; each thread compiles each once.
// The cache starts afresh should a caller ever pass many different ones.
constexpr std::size_t kMaxCachedPatterns = 64;

const QRegularExpression& anchoredExpression(const std::string& pattern)
{
    thread_local std::unordered_map<std::string, QRegularExpression> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end()) {
        if (compiled.size() >= kMaxCachedPatterns) compiled.clear();
        const QString anchored = QRegularExpression::anchoredPattern(QString::fromUtf8(pattern.data(), int(pattern.size())));
        found = compiled.emplace(pattern, QRegularExpression(anchored)).first;
    }
    return found->second;
}

}  // namespace

bool regexFullMatch(const std::string& text, const std::string& pattern)
{
    const QRegularExpression& expression = anchoredExpression(pattern);
    if (!expression.isValid()) return false;
    return expression.match(QString::fromUtf8(text.data(), int(text.size()))).hasMatch();
}

}  // namespace vek
