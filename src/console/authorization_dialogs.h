#pragma once

#include "libraries/authorization.h"

class QWidget;

namespace vek {

// The grant questions as modal dialogs over `parent` (none for --run). Under
// the offscreen and minimal platforms nobody can answer, so every question is
// answered No or cancelled at once, without a dialog.
class AuthorizationDialogs : public library::AuthorizationQuestions {
public:
    explicit AuthorizationDialogs(QWidget* parent = nullptr);

    QString chooseFolder(const QString& title) override;
    bool askYesNo(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override;
    std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                                  int maximum) override;

private:
    QWidget* parent_;
};

}  // namespace vek
