/*
 * Builds and runs a modal form that collects the settings of a library project, generates the
 * project on OK and then offers to open its folder. The form previews two derived paths and
 * recomputes them at each change of the name or source root. Generation happens while the form is
 * still open, so a failure is reported over it and the entries stay as typed. The form and the
 * function that runs it share one result, the project folder, which stays empty until a generation
 * succeeds. The source root and include path are remembered in the application settings for the
 * next time.
 */
#include "editor/window/new_library_dialog.h"

#include "editor/documents/document_dialogs.h"
#include "console/console_settings.h"
#include "editor/window/library_project_generator.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace vek {

namespace {

const QString kSdkTitle = QStringLiteral("VEK SDK");

// The window behind showNewLibraryDialog. Its widgets are children of the dialog or of its
// layouts, so the raw pointers below need no deletion and stay valid as long as the dialog does.
class NewLibraryDialog : public QDialog {
public:
    NewLibraryDialog(QWidget* parent, bool english, DocumentDialogs& dialogs, QString applicationFolder)
        : QDialog(parent), english_(english), dialogs_(dialogs), applicationFolder_(std::move(applicationFolder))
    {
        setObjectName(QStringLiteral("newLibraryDialog"));
        setWindowTitle(text("Nuova libreria VEK", "New VEK library"));
        resize(710, 320);
        buildForm();
        // The initial texts are set before the textChanged connections exist, so no signal has
        // filled the two path labels yet; this call does it.
        newLibraryUpdatePaths();
    }

    // Empty until generate() succeeds, which lets the caller tell a finished generation from a
    // closed form.
    QString projectFolder() const { return projectFolder_; }

private:
    QString text(const char* italian, const char* english) const
    {
        return QString::fromUtf8(english_ ? english : italian);
    }

    QLineEdit* lineEdit(const char* objectName, const QString& value)
    {
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(QLatin1String(objectName));
        return edit;
    }

    QLabel* wrappedLabel(const char* objectName)
    {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        label->setWordWrap(true);
        return label;
    }

    void buildForm()
    {
        QSettings settings(kSettingsOrganization, kSettingsApplication);
        name_ = lineEdit("nameEdit", QStringLiteral("VEK_Eigen"));
        nameSpace_ = lineEdit("namespaceEdit", QStringLiteral("ext.eigen"));
        // Falls back to the home directory until a successful generation has stored a root.
        root_ = lineEdit("sourceRootEdit", settings.value(kSdkSourceRootKey, QDir::homePath()).toString());
        include_ = lineEdit("includeEdit", settings.value(kSdkIncludeKey, QStringLiteral("../_include/Eigen")).toString());
        backend_ = new QComboBox(this);
        backend_->setObjectName(QStringLiteral("backendCombo"));
        // The order matters: generate() reads index 0 as the Eigen preset and the other entry as
        // the reference one.
        backend_->addItems({QStringLiteral("Eigen (Dense)"),
                            text("C++ di riferimento (senza Eigen)", "Reference C++ (no Eigen)")});
        destination_ = wrappedLabel("releaseDestinationLabel");
        directory_ = wrappedLabel("newDirectoryLabel");
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        browse->setObjectName(QStringLiteral("browseRootButton"));
        auto* rootRow = new QHBoxLayout;
        rootRow->addWidget(root_);
        rootRow->addWidget(browse);

        auto* form = new QFormLayout;
        form->addRow(text("Nome progetto", "Project name"), name_);
        form->addRow(QStringLiteral("Namespace"), nameSpace_);
        form->addRow(text("Radice sorgenti", "Source root"), rootRow);
        form->addRow(QStringLiteral("Backend"), backend_);
        form->addRow(text("Include relativi al progetto", "Includes relative to project"), include_);
        form->addRow(text("Destinazione Release", "Release destination"), destination_);
        form->addRow(text("Nuova directory", "New directory"), directory_);
        auto* note = new QLabel(text("CMake / Linux / C++14. Genera la libreria .so e i test nativi; una volta "
                                     "installata, i programmi VEK la chiamano.",
                                     "CMake / Linux / C++14. Generates the .so library and native tests; once "
                                     "installed, VEK programs call it."),
                                this);
        note->setWordWrap(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(note);
        layout->addWidget(buttons);

        connect(name_, &QLineEdit::textChanged, this, [this] { newLibraryUpdatePaths(); });
        connect(root_, &QLineEdit::textChanged, this, [this] { newLibraryUpdatePaths(); });
        connect(browse, &QPushButton::clicked, this, [this] { newLibraryBrowseRoot(); });
        // OK leads to generate() and not straight to accept(), so the dialog closes only when the
        // project was really produced.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { generate(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    // Recomputes both previews from the current text. The new directory is the project name
    // resolved against the source root: /home/user/src with VEK_Eigen shows
    // /home/user/src/VEK_Eigen. It only writes labels and creates nothing on disk.
    void newLibraryUpdatePaths()
    {
        destination_->setText(QDir::toNativeSeparators(libraryReleaseDestination(applicationFolder_, name_->text())));
        directory_->setText(QDir::toNativeSeparators(QDir(root_->text()).absoluteFilePath(name_->text())));
    }

    void newLibraryBrowseRoot()
    {
        const QString folder = dialogs_.chooseFolder(this, text("Radice sorgenti", "Source root"), root_->text());
        // An empty answer keeps the root as it was. Otherwise setText emits textChanged, which
        // refreshes the previews without a further call.
        if (!folder.isEmpty()) root_->setText(folder);
    }

    // Runs the generator on the current fields and closes the dialog only on success. Settings are
    // written after the result is known, so a failed attempt never replaces the remembered values.
    void generate()
    {
        // The fields are given by position, so their order must follow the declaration of
        // LibraryProjectRequest. Most are plain strings, and two swapped by mistake would still
        // compile.
        LibraryProjectRequest request{name_->text(), nameSpace_->text(), root_->text(), include_->text(),
                                      backend_->currentIndex() == 0 ? LibraryPreset::Eigen : LibraryPreset::Reference,
                                      applicationFolder_, english_};
        const LibraryProjectResult result = generateLibraryProject(request);
        if (!result.ok) {
            dialogs_.warn(this, kSdkTitle, result.message);
            return;
        }
        QSettings settings(kSettingsOrganization, kSettingsApplication);
        settings.setValue(kSdkSourceRootKey, root_->text());
        settings.setValue(kSdkIncludeKey, include_->text().trimmed());
        // Must be set before accept(), because the caller reads it once the modal run ends.
        projectFolder_ = result.projectFolder;
        accept();
    }

    bool english_;
    // Held by reference, so the object must outlive the dialog; it shows the folder chooser and
    // the warnings.
    DocumentDialogs& dialogs_;
    QString applicationFolder_;
    QString projectFolder_;
    QLineEdit* name_ = nullptr;
    QLineEdit* nameSpace_ = nullptr;
    QLineEdit* root_ = nullptr;
    QLineEdit* include_ = nullptr;
    QComboBox* backend_ = nullptr;
    QLabel* destination_ = nullptr;
    QLabel* directory_ = nullptr;
};

}  // namespace

// The dialog lives on this function's stack, so its project folder can still be read after it has
// closed. Both an accepted result and a non-empty folder are needed before the question is asked;
// answering no leaves the generated project in place.
void showNewLibraryDialog(QWidget* parent, bool english, DocumentDialogs& dialogs, const QString& applicationFolder)
{
    NewLibraryDialog dialog(parent, english, dialogs, applicationFolder);
    if (dialogs.runDialog(dialog) != QDialog::Accepted || dialog.projectFolder().isEmpty()) return;
    const QString question = QString::fromUtf8(english ? "Project generated. Open solution?"
                                                       : "Progetto generato. Aprire la soluzione?");
    if (!dialogs.askYesNo(parent, kSdkTitle, question)) return;
    // On this system the "solution" is the project folder itself.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dialog.projectFolder())))
        dialogs.warn(parent, kSdkTitle,
                     QString::fromUtf8(english ? "Cannot open solution" : "Impossibile aprire soluzione"));
}

}  // namespace vek
