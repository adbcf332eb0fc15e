#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"

#include "ui_editor_window.h"

#include <QTabWidget>

#include <algorithm>

namespace vek {

// The current tab's title follows its live state at the next refresh; the
// others are named again from their records in the interface language.
void Editor::retitleBackgroundTabs()
{
    QTabWidget* tabs = form_->documentTabs;
    const int count = std::min(documents_->count(), tabs->count());
    for (int index = 0; index < count; ++index) {
        if (index == documents_->currentIndex())
            continue;
        const DocumentTab& tab = documents_->record(index);
        tabs->setTabText(index, documents_->displayName(tab.path, tab.modified || tab.pendingEdits));
    }
}

}  // namespace vek
