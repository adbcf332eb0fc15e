/*
 * Turns the user's answers into the file and network services a program may run with. The program
 * tree decides which questions are asked: file statements lead to a folder choice and a
 * confirmation, and net.connect to an address and a port. Folder services are installed first, and
 * the paths that succeed there end in the network step, so a caller starts with authorizeFolders.
 * A refusal stops the sequence at once with false.
 */
#include "libraries/authorization.h"

#include "core/json_node.h"
#include "libraries/network.h"

#include <QFileInfo>
#include <QHostAddress>

#include <memory>

namespace vek::library {
namespace {

const QString kFolderTitle = QStringLiteral("VEK");
const QString kNetworkTitle = QStringLiteral("VEK TCP");

void installTextRaster(FileServices& services)
{
    services.textRaster = rasterizeText;
}

// The canonical path of the chosen folder; empty when none was chosen or it
// no longer exists.
QString chooseCanonicalFolder(AuthorizationQuestions& questions, const QString& title)
{
    const QString choice = questions.chooseFolder(title);
    return choice.isEmpty() ? QString() : QFileInfo(choice).canonicalFilePath();
}

bool confirmFolder(AuthorizationQuestions& questions, const QString& question, const QString& folder)
{
    return questions.askYesNo(kFolderTitle, question + QLatin1Char('\n') + folder);
}

// Compared case-folded, so that no letter case slips a report folder into the
// scanned one on a case-insensitive file system; a root such as "C:/" already
// ends in "/".
bool isSameOrInside(const QString& folder, const QString& outer)
{
    const QString inner = folder.toCaseFolded();
    QString prefix = outer.toCaseFolded();
    if (inner == prefix)
        return true;
    // The closing slash keeps siblings apart: with outer "C:/data", the folder "C:/data2" does not
    // start with "C:/data/" and counts as outside.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return inner.startsWith(prefix);
}

// Binds writing to a separate report folder; listing and reading stay on the
// scanned folder.
bool grantReportFolder(AuthorizationQuestions& questions, const QString& scanned, FileServices& services)
{
    const QString report = chooseCanonicalFolder(questions, QStringLiteral("Select separate report output directory"));
    if (report.isEmpty())
        return false;
    // Both paths are canonical here, so links and ".." parts are already resolved and a comparison
    // of text is enough.
    if (isSameOrInside(report, scanned)) {
        questions.warn(kFolderTitle, QStringLiteral("Report output must be outside the scanned directory."));
        return false;
    }
    if (!confirmFolder(questions, QStringLiteral("Allow report files to be overwritten in this separate directory?"),
                       report))
        return false;
    const FileServices reportServices = makeFolderFileServices(report.toStdString());
    // Just the two write functions are taken over; the other services of the report folder are
    // dropped with the local record.
    services.writeText = reportServices.writeText;
    services.writeImage = reportServices.writeImage;
    return true;
}

}  // namespace

bool authorizeFolders(AuthorizationQuestions& questions, const J& program, FileServices& services)
{
    installTextRaster(services);
    if (!program.containsFileOperation())
        return authorizeNetwork(questions, program, services);
    const bool lists = program.containsKind("io.listdir");
    const bool writes = program.containsKind("io.write") || program.containsKind("io.image_write");
    const QString folder = chooseCanonicalFolder(questions, lists ? QStringLiteral("Select directory to analyze (read only)")
                                                                  : QStringLiteral("Select dedicated data folder"));
    if (folder.isEmpty())
        return false;
    // A program that lists and also writes gets the read-only question here, because its writes go
    // to a report folder asked for separately below. The overwrite question is for programs that
    // write without listing.
    const QString question = lists || !writes ? QStringLiteral("Authorize read-only access to this directory?")
                                              : QStringLiteral("Allow reads and overwrites in this folder?");
    if (!confirmFolder(questions, question, folder))
        return false;
    // The assignment replaces the whole record, including the raster service set at the start, so
    // that one is installed again.
    services = makeFolderFileServices(folder.toStdString());
    installTextRaster(services);
    // The folder services come with write functions; a program without write statements must not
    // keep them.
    if (!writes) {
        services.writeText = nullptr;
        services.writeImage = nullptr;
    }
    // Until this call rebinds them, the write functions still point into the scanned folder, so a
    // refusal has to end in false.
    if (lists && writes && !grantReportFolder(questions, folder, services))
        return false;
    return authorizeNetwork(questions, program, services);
}

bool authorizeNetwork(AuthorizationQuestions& questions, const J& program, FileServices& services)
{
    if (!program.containsKind("net.connect"))
        return true;
    const std::optional<QString> text =
        questions.askText(kNetworkTitle, QStringLiteral("Authorize numeric IP address"), QStringLiteral("127.0.0.1"));
    QHostAddress address;
    // setAddress parses numeric addresses and does no name lookup, so "localhost" is refused.
    if (!text || !address.setAddress(*text))
        return false;
    const std::optional<int> port = questions.askInteger(kNetworkTitle, QStringLiteral("Authorize TCP port"), 5000, 1, 65535);
    // The range is tested again because the answer comes through an interface whose implementation
    // may not enforce the limits passed to it.
    if (!port || *port < 1 || *port > 65535)
        return false;
    // The grant is captured by value and outlives this call. Copies of the callable share one
    // connection state through the pointer, so successive requests work on the same connection
    // state.
    const NetworkGrant grant{std::make_shared<NetworkConnectionState>(), address, *port};
    services.network = [grant](const NetRequest& request, const CancelTest& cancelled) {
        return networkService(grant, request, cancelled);
    };
    return true;
}

}  // namespace vek::library
