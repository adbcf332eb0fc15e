#pragma once

#include "core/json_node.h"
#include "native/manifest_registry.h"

#include <QDialog>

#include <set>
#include <string>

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
    // `dialogs` asks for the file to import and must outlive the laboratory.
    ManifestLab(QWidget* parent, bool english, DocumentDialogs& dialogs, J radicals,
                std::set<std::string> reservedIds);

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
    DocumentDialogs& dialogs_;
    native::ManifestRegistry registry_;
    QLineEdit* search_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
};

// Opens the laboratory modally over parent; warns and does nothing when the
// radical dictionary is unavailable.
void showManifestLaboratory(QWidget* parent, bool english, DocumentDialogs& dialogs);

}  // namespace vek
