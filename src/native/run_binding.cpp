/*
 * Turns the ext.call nodes of a program into a service that can call the native operations they
 * name. bindNativeCalls collects the calls, looks for their declarations in the scanned libraries
 * and stops at the first operation that does not resolve. Only then does it get one module per
 * library, shared from the loaded ones or opened after a question. The services record is written
 * in the last step, so an early return leaves it as it was.
 */
#include "native/run_binding.h"

#include "core/json_node.h"
#include "native/library_fingerprint.h"
#include "native/library_trust.h"
#include "native/manifest_radicals.h"
#include "native/manifest_registry.h"
#include "native/manifest_signature.h"
#include "native/manifest_validation.h"
#include "native/native_call.h"

#include <QDir>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace vek::native {

namespace {

const QString kTitle = QStringLiteral("VEK");

// One declaration a called operation may be bound to.
struct NativeCandidate {
    QString dllPath;
    QString manifestPath;
    std::string libraryId;
    std::uint64_t arity = 0;
    J manifest;  // the validated manifest the declaration comes from
};

// Holds the first declaration found for each called operation and, apart from it, the ids that
// proved ambiguous. Marking an id instead of erasing its entry keeps a third declaration from
// looking like a first one.
struct NativeCandidates {
    std::map<std::string, NativeCandidate> byOperation;
    std::set<std::string> duplicateOperations;
    std::set<std::string> duplicateLibraries;
};

bool refuse(library::AuthorizationQuestions& questions, const QString& message)
{
    questions.warn(kTitle, message);
    return false;
}

// Takes over only operations that the program calls, so the rest of a manifest can neither be
// bound nor cause a clash.
void addCandidates(const LibraryRecord& record, const CollectedNativeCalls& calls, NativeCandidates& candidates)
{
    const std::string libraryId = record.id.toStdString();
    for (const J& operation : record.manifest.member("operations").items) {
        const std::string& id = operation.member("id").text;
        if (!calls.argumentCounts.count(id) || !isMatrixOperation(operation)) continue;
        // The first declaration stays in the map; the mark alone makes firstUnresolved turn the
        // operation down.
        if (candidates.byOperation.count(id)) {
            candidates.duplicateOperations.insert(id);
            continue;
        }
        candidates.byOperation[id] = {record.dllPath, record.manifestPath, libraryId,
                                      static_cast<std::uint64_t>(operation.member("params").items.size()),
                                      record.manifest};
    }
}

// The usable declarations of the called operations in the libraries that the
// scan accepted, each manifest read again and validated on its own.
NativeCandidates findCandidates(const CollectedNativeCalls& calls, const LibraryScanSetup& setup, const J& radicals)
{
    std::set<QString> accepted;
    for (const LibraryRecord& record : scanLibraries(setup))
        if (record.error.isEmpty()) accepted.insert(record.dllPath);

    NativeCandidates candidates;
    std::set<std::string> libraryIds;
    const QString librariesFolder = QDir::cleanPath(QDir(setup.librariesFolder).absolutePath());
    for (const QString& folder : libraryFolderNames(librariesFolder)) {
        const LibraryRecord record = readLibraryFolder(librariesFolder, folder);
        // The scan's verdict is carried over by DLL path, and this second read must succeed too,
        // since the folder may have changed in between.
        if (!accepted.count(record.dllPath) || !record.error.isEmpty()) continue;
        // A fresh registry for each library keeps one manifest's entries out of the next one's
        // validation; clashes between libraries are found by the steps below.
        ManifestRegistry registry;
        registry.reservedIds = setup.reservedIds;
        if (!validateLibraryManifest(registry, record.manifest, radicals).isEmpty()) continue;
        // insert reports false for an id seen before. Such an id is unusable even if the two
        // folders declare different operations, because bindNativeCalls keeps one module per
        // library id.
        if (!libraryIds.insert(record.id.toStdString()).second)
            candidates.duplicateLibraries.insert(record.id.toStdString());
        addCandidates(record, calls, candidates);
    }
    return candidates;
}

// The first called operation without exactly one fitting declaration, or none.
const std::string* firstUnresolved(const CollectedNativeCalls& calls, const NativeCandidates& candidates)
{
    // The map is ordered by id, so of several unresolved operations the lowest id is reported. The
    // returned pointer refers to a key of calls and is valid only as long as calls is.
    for (const auto& [operation, argumentCount] : calls.argumentCounts) {
        const auto candidate = candidates.byOperation.find(operation);
        // The end test must come first, as the later ones read through the iterator. The last one
        // refuses, for example, 3 arguments for an operation declared with 2 parameters.
        if (candidate == candidates.byOperation.end() || candidates.duplicateOperations.count(operation)
            || candidates.duplicateLibraries.count(candidate->second.libraryId)
            || candidate->second.arity != argumentCount)
            return &operation;
    }
    return nullptr;
}

// Shares the module that start-up loading or the Library Manager opened for
// the DLL, if any, as long as it is still the library on disk. A message when
// it is not.
QString shareLoadedModule(const NativeCandidate& candidate, std::shared_ptr<Module>& module)
{
    const auto loaded = loadedModules().constFind(candidate.dllPath);
    // An empty message with module still null means that nothing is loaded for this path; the
    // caller tests module again and goes on to open the DLL itself.
    if (loaded == loadedModules().constEnd()) return {};
    const QString manifestPath = QFileInfo(candidate.dllPath).path() + QLatin1Char('/') + kManifestFileName;
    // The fingerprint is computed anew from the files and compared with the one stored at opening.
    // A module without a table is refused as well, since it cannot be called.
    if (!loaded.value()->api()
        || loadedFingerprints().value(candidate.dllPath) != libraryFingerprint(candidate.dllPath, manifestPath))
        return QStringLiteral("Library changed; restart IDE: ") + candidate.dllPath;
    module = loaded.value();
    return {};
}

// Opens the DLL for this run only. The files are hashed through open
// descriptors so that the object mapped is the DLL as it is now, next to the
// manifest whose declarations were bound.
QString openForRun(const NativeCandidate& candidate, std::shared_ptr<Module>& module)
{
    const HashedLibrary hashed = hashLibrary(candidate.dllPath, candidate.manifestPath);
    J hashedManifest;
    // The manifest bytes that were hashed must hold the same content as the manifest the candidate
    // came from; otherwise the arity already taken from it might not fit this DLL.
    if (hashed.fingerprint.isEmpty() || !parseManifestBytes(hashed.manifestBytes, hashedManifest)
        || writeJson(hashedManifest) != writeJson(candidate.manifest))
        return QStringLiteral("Library changed; review trust");
    return openHashedLibrary(hashed, candidate.dllPath, candidate.libraryId, module);
}

}  // namespace

void collectNativeCalls(const J& node, CollectedNativeCalls& calls)
{
    if (node.member("kind").text == "ext.call") {
        const std::size_t count = node.member("args").items.size();
        // emplace keeps the first count: calls with 2, 2 and then 3 arguments leave 2 in the map
        // and set conflicting.
        const auto [entry, inserted] = calls.argumentCounts.emplace(node.member("operation").text, count);
        if (!inserted && entry->second != count) calls.conflicting = true;
    }
    // Array items and object members are both walked, so a call nested in another call's arguments
    // is found too.
    for (const J& item : node.items) collectNativeCalls(item, calls);
    for (const auto& member : node.members) collectNativeCalls(member.second, calls);
}

bool callsNativeOperations(const J& program)
{
    CollectedNativeCalls calls;
    collectNativeCalls(program, calls);
    return !calls.argumentCounts.empty();
}

bool bindNativeCalls(library::AuthorizationQuestions& questions, const J& program, const LibraryScanSetup& setup,
                     library::FileServices& services)
{
    CollectedNativeCalls calls;
    collectNativeCalls(program, calls);
    if (calls.argumentCounts.empty()) return true;
    if (calls.conflicting) return refuse(questions, QStringLiteral("Conflicting native argument counts"));
    J radicals;
    if (!loadManifestRadicals(radicals)) return refuse(questions, QStringLiteral("Missing radical dictionary"));

    const NativeCandidates candidates = findCandidates(calls, setup, radicals);
    // All operations are resolved before the first module is opened, so the user is asked nothing
    // about a program that has an unresolved one.
    if (const std::string* unresolved = firstUnresolved(calls, candidates))
        return refuse(questions, QStringLiteral("Unavailable, ambiguous or incompatible native operation: ")
                                     + QString::fromStdString(*unresolved));

    // Both are released on every early return, unloading what this run opened.
    std::map<std::string, std::shared_ptr<Module>> runModules;
    auto binding = std::make_shared<Binding>();
    for (const auto& entry : calls.argumentCounts) {
        const NativeCandidate& candidate = candidates.byOperation.at(entry.first);
        // A reference into the map, so a module obtained here serves later operations of the same
        // library, and two operations of one library lead to at most one question.
        std::shared_ptr<Module>& module = runModules[candidate.libraryId];
        if (!module) {
            const QString message = shareLoadedModule(candidate, module);
            if (!message.isEmpty()) return refuse(questions, message);
        }
        if (!module) {
            if (!questions.askYesNo(kTitle, kNativeTrustQuestion + QLatin1Char('\n') + candidate.dllPath)) return false;
            const QString message = openForRun(candidate, module);
            if (!message.isEmpty()) return refuse(questions, message);
        }
        binding->operations[entry.first] = {module, candidate.arity};
    }
    // The service keeps the binding and the binding shares each module, so the modules outlive
    // runModules.
    services.nativeCall = nativeCallService(std::move(binding));
    return true;
}

}  // namespace vek::native
