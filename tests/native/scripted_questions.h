// A question interface for the native tests, answered in code.
#pragma once

#include "libraries/authorization.h"

#include <QStringList>

#include <deque>

namespace vek::native::testing {

// Records every question; Yes/No questions take the next scripted answer (Yes
// when none is left).
class ScriptedQuestions : public library::AuthorizationQuestions {
public:
    QString chooseFolder(const QString&) override { return {}; }
    bool askYesNo(const QString& title, const QString& text) override
    {
        questions << title + " | " + text;
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void warn(const QString& title, const QString& text) override { warnings << title + " | " + text; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<int> askInteger(const QString&, const QString&, int, int, int) override { return {}; }

    std::deque<bool> answers;
    QStringList questions;
    QStringList warnings;
};

}  // namespace vek::native::testing
