// Renders a program's glyph listing to a PNG file, as the editor shows it in
// the dark theme: a breakpoint on the first loop and a mark on every line the
// validator has a finding for.
#include "core/check_context.h"
#include "editor/documents/document_file.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/program_tree.h"
#include "editor/window/editor_theme.h"
#include "glyphregistry/glyph_maps.h"
#include "libraries/library_statements.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// A lower bound only: main widens the picture when the listing's minimum width is larger.
constexpr int kPictureWidth = 760;

// The first statement of the document whose kind is a loop.
QString firstLoopId(const vek::J& block)
{
    // Depth first, testing a statement before its body, so an outer loop wins over one nested in
    // it. The result is empty when no loop is found.
    for (const vek::J& statement : block.items) {
        const std::string& kind = statement.member("kind").text;
        if (kind == "flow.for" || kind == "flow.while") return vek::J::memberText(statement, "id");
        const QString inner = firstLoopId(statement.member("body"));
        if (!inner.isEmpty()) return inner;
    }
    return QString();
}

// Listing line to the highest severity of its findings: 2 errors, 1 warnings.
std::map<int, int> findingMarks(const vek::GlyphListing& listing, const vek::J& document)
{
    vek::CheckContext checker(vek::library::libraryRules());
    std::vector<vek::Diagnostic> findings = checker.validateProgram(document);
    // The warnings are kept in the checker, apart from the returned findings, so they are read
    // after validateProgram has run.
    findings.insert(findings.end(), checker.warnings.begin(), checker.warnings.end());
    std::map<int, int> marks;
    for (const vek::Diagnostic& finding : findings) {
        const int line = vek::listingLineOfNode(listing, document, QString::fromStdString(finding.nodeId));
        // True only when the code begins with "E_"; every other finding counts as a warning.
        const int severity = finding.code.rfind("E_", 0) == 0 ? 2 : 1;
        // Findings without a positive line are dropped. A new entry starts at 0, and the maximum
        // keeps an error (2) when a warning (1) falls on the same line.
        if (line > 0) marks[line] = std::max(marks[line], severity);
    }
    return marks;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt removes the options it recognises from argc and argv, so the count is checked afterwards.
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vek_listing_picture PROGRAM.vek OUTPUT.png\n");
        return 2;
    }
    vek::J document;
    QString error;
    if (vek::readDocumentFile(QString::fromLocal8Bit(argv[1]), document, error) != vek::DocumentReadResult::Read) {
        std::fprintf(stderr, "vek_listing_picture: cannot read %s %s\n", argv[1], qPrintable(error));
        return 1;
    }
    // Set before the widgets are created, so that they start out with the dark colours.
    QApplication::setPalette(vek::darkEditorPalette(QApplication::palette()));

    const vek::GlyphMaps maps = vek::buildGlyphMaps(true, true);
    // Declared before the listing, which is given its address, and so destroyed after it.
    QTreeWidget tree;
    vek::GlyphListing listing(&tree);
    listing.english = true;
    listing.tokenIcons = vek::listingTokenIcons(maps);
    vek::refreshProgramTree(tree, document, maps, true, &listing, QString());
    listing.rebuildRows();
    // findingMarks looks its lines up in the listing, so this comes after the rows are rebuilt.
    listing.setMarkers(findingMarks(listing, document));
    listing.setExecutionState(QString(), QString(), {firstLoopId(document.member("body"))});
    // Searches the functions, not the main body that supplies the breakpoint; each function is
    // walked like a statement with a body. Empty when they hold no loop.
    const QString current = firstLoopId(document.member("functions"));
    vek::selectTreePath(tree, document, &listing, current);

    // The widget is never shown, so its size is set by hand, and before the picture takes its
    // dimensions from it.
    listing.resize(std::max(kPictureWidth, listing.minimumWidth()), listing.minimumHeight());
    QImage picture(listing.size(), QImage::Format_ARGB32);
    listing.render(&picture);
    // With no format given, Qt picks one from the file suffix; an unknown suffix makes the save
    // fail.
    if (!picture.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "vek_listing_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
