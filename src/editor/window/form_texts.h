#pragma once

#include <QString>

class Ui_EditorWindow;

namespace vek {

// Sets the texts of the form's menus, actions and panels in one language:
// English when `english`, else Italian. Texts that have one form in both
// languages, and those that other commands own (dock titles of a run, the
// debugger status, the problem count), are left as they are.
void applyFormTexts(Ui_EditorWindow& form, bool english);

// The plain title of palette tab `tab` (0 Core, 1 Libraries, 2 Operators).
QString paletteTabTitle(int tab, bool english);

}  // namespace vek
