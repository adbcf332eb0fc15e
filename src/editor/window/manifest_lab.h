#pragma once

#include "core/json_node.h"
#include "native/manifest_registry.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace vek {

class DocumentDialogs;

// The resource of the demonstration manifest.
inline constexpr const char* kDemoManifestResource = ":/docs/qov07/demo_science.vekmanifest.json";

// Checks manifests into a registry that lives only as long as the dialog and
// previews the operations that passed. Nothing is installed, loaded or run.
class ManifestLab : public QDialog {
    Q_OBJECT
public:
    // Asks for a manifest file to import; empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;

    ManifestLab(QWidget* parent, bool english, J radicals, std::set<std::string> reservedIds,
                FileChooser chooseFile = {});

    // Checks one manifest file into the temporary registry and logs the outcome.
    void manifestLabCheckManifest(const QString& path);
    // Refills the operations table from the registry and the search text.
    void manifestLabFillTable();

private Q_SLOTS:
    void manifestLabOpenSlot();
    void manifestLabLoadDemoSlot();
    void manifestLabClearSlot();
    void manifestLabTextChangedSlot(const QString& text);

private:
    QString text(const char* italian, const char* englishText) const;
    void buildLayout();
    void appendRow(const native::NativeOperationInfo& operation);
    void log(const QString& line);

    bool english_;
    J radicals_;
    native::ManifestRegistry registry_;
    FileChooser chooseFile_;
    QLineEdit* search_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
};

// Opens the laboratory modally over parent; warns and does nothing when the
// radical dictionary is unavailable.
void showManifestLaboratory(QWidget* parent, bool english, DocumentDialogs& dialogs);

}  // namespace vek
