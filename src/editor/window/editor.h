#pragma once

#include "core/json_node.h"
#include "debugsession/run_session.h"

#include <QMainWindow>
#include <QSettings>
#include <QString>

#include <memory>

class Ui_EditorWindow;

namespace vek {

class SmartConsole;

// The editor's one main window: the generated form with its menus, actions,
// panels and docks, the user settings, the run session of the editor's runs
// with its docked Smart Console, and the live state of the current document.
// The constructor builds the whole window; it does not show it.
class Editor : public QMainWindow {
public:
    Editor();
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The widgets and actions, by their form object names.
    Ui_EditorWindow& form() { return *form_; }

    // True when the texts are English (actionEnglish checked), else Italian.
    bool isEnglish() const;
    // Sets every language-dependent text of the window.
    void retranslate();
    // Dark: the dark palette and style sheet; light: the style's standard
    // palette and no style sheet. Applied to the whole application.
    void applyTheme(bool dark);
    // Writes "fixedCode" and "syntaxColors" from their actions and applies them.
    void applyCodeViewSettings();

    // The file name of `path`, or "Senza nome" / "Untitled" without one,
    // followed by " *" when modified.
    QString documentDisplayName(const QString& path, bool modified) const;
    // Text and tooltip of the current document tab.
    void updateTabTitle();

private:
    void readGlyphSettings();
    void createConsole();
    void readViewSettings();
    void arrangeWidgets();
    void applyFixedPitchFonts();
    void moveEditShortcutsToWidgets();
    void connectViewCommands();
    void connectLanguageAndTheme();
    void takeDocumentViewOutOfForm();
    void addFirstDocumentPage();
    void restoreWindowLayout();
    void toggleReviewedGlyphs(bool on);
    // programTree in the code font of actionFixedCode, or the application font.
    void applyTreeFont();

    std::unique_ptr<Ui_EditorWindow> form_;
    QSettings settings_;
    J document_;
    QString documentPath_;
    bool documentModified_ = false;
    RunSession runSession_;
    SmartConsole* console_ = nullptr;
    int currentTab_ = -1;
};

}  // namespace vek
