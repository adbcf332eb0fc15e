// Binding a program's native calls to the libraries of a folder, with the
// trust questions answered in code.
#include "library_folders.h"
#include "scripted_questions.h"

#include "core/json_node.h"
#include "native/library_fingerprint.h"
#include "native/library_trust_hooks.h"
#include "native/native_call.h"
#include "native/run_binding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <dlfcn.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vek::native {
namespace {

using testing::fileBytes;
using testing::identityManifest;
using testing::identityPluginPath;
using testing::LibrariesFolder;
using testing::ScriptedQuestions;
using testing::writeBytes;

// The folder that addEigen() uses when it is given no name.
const QString kEigen = QStringLiteral("VEK_Eigen");
const QString kUnresolved = QStringLiteral("Unavailable, ambiguous or incompatible native operation: ");

// Only the number of arguments matters here; program() makes up the variables themselves.
struct Call {
    std::string operation;
    int arguments;
};

// A program of ext.call statements, the last one inside a function body.
J program(const std::vector<Call>& calls)
{
    // Earlier calls are joined in the body, and the last one wraps them in the finished program.
    // For two calls, c0 lands in the body and c1 in function f. A single call leaves the body
    // empty, so even the one-call tests depend on functions being searched.
    std::string statements;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::string args;
        for (int a = 0; a < calls[i].arguments; ++a)
            args += std::string(a ? "," : "") + R"({"kind":"var","id":"a)" + std::to_string(i) + "-"
                    + std::to_string(a) + R"(","name":"m"})";
        const std::string call = R"({"kind":"ext.call","id":"c)" + std::to_string(i) + R"(","operation":")"
                                 + calls[i].operation + R"(","args":[)" + args
                                 + R"(],"target":{"kind":"var","id":"t)" + std::to_string(i) + R"(","name":"m"}})";
        if (i + 1 < calls.size()) statements += (statements.empty() ? "" : ",") + call;
        else statements = R"({"schema":"vek.ast","version":1,"functions":[{"kind":"function","id":"f","name":"f",)"
                          R"("body":[)" + call + R"(]}],"body":[)" + statements + "]}";
    }
    if (calls.empty()) statements = R"({"schema":"vek.ast","version":1,"functions":[],"body":[]})";
    return readJson(QJsonValue(QJsonDocument::fromJson(QByteArray::fromStdString(statements)).object()));
}

library::NativeMatrix matrix(std::uint64_t rows, std::uint64_t columns, std::vector<double> values)
{
    library::NativeMatrix m;
    m.rows = rows;
    m.columns = columns;
    m.values = std::move(values);
    return m;
}

// A library whose manifest names another id than its DLL's table.
QByteArray otherLibraryManifest()
{
    // Each occurrence is replaced, so the declared operation changes too and programs must call
    // test.other.copy.
    return identityManifest().replace("test.identity", "test.other");
}

bool isMapped(const QString& dllPath)
{
    // Asks for the library without loading it. The handle must be given back, or this check would
    // hold the library in memory.
    void* handle = dlopen(dllPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Replaces the DLL by an identical copy: same bytes, another file.
QString swappedDll;
// The hook is a plain function that can't capture anything, so the path travels through the global
// above, which a test must set before installing the hook. The old file is removed first because
// QFile::copy doesn't overwrite.
void replaceByCopy()
{
    QFile::remove(swappedDll);
    QFile::copy(QStringLiteral(VEK_EIGEN_PLUGIN), swappedDll);
}

class RunBinding : public ::testing::Test {
protected:
    RunBinding()
    {
        // A sentinel: a refusal must leave the record's service as it was.
        services_.nativeCall = [](const std::string&, const std::vector<library::NativeMatrix>&,
                                  const library::CancelTest&) -> library::NativeMatrix {
            throw std::runtime_error("sentinel");
        };
    }

    // The hook and the registry outlive the fixture. Only libraries under this fixture's folder
    // are forgotten, and this runs before libraries_ is destroyed. keys() returns a copy of the
    // list, so removing entries inside the loop doesn't upset it.
    void TearDown() override
    {
        setBeforeLibraryOpenHook(nullptr);
        for (const QString& path : loadedModules().keys())
            if (path.startsWith(libraries_.path())) forgetLoadedModule(path);
    }

    bool bind(const std::vector<Call>& calls)
    {
        return bindNativeCalls(questions_, program(calls), {libraries_.path(), {}}, services_);
    }

    std::string serviceFailure(const std::string& operation, const std::vector<library::NativeMatrix>& operands)
    {
        try {
            services_.nativeCall(operation, operands, {});
            return {};
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    // The sentinel throws before it looks at its operands, so an empty list will do. Any other
    // message means that the service was replaced.
    bool keepsSentinel() { return serviceFailure("ext.eigen.multiply", {}) == "sentinel"; }

    // Written as the scripted questions record it: title, separator, text. The DLL's full path on
    // the second line tells which library the question was about.
    QString trustQuestion(const QString& folder) const
    {
        return "VEK | " + kNativeTrustQuestion + "\n" + libraries_.dllPath(folder);
    }

    LibrariesFolder libraries_;
    ScriptedQuestions questions_;
    library::FileServices services_;
};

TEST_F(RunBinding, CollectsEveryCallWithItsArgumentCount)
{
    CollectedNativeCalls calls;
    collectNativeCalls(program({{"ext.b", 1}, {"ext.a", 2}, {"ext.b", 1}}), calls);
    // The two calls of ext.b agree on one argument and merge into one entry.
    EXPECT_EQ(calls.argumentCounts, (std::map<std::string, std::size_t>{{"ext.a", 2}, {"ext.b", 1}}));
    EXPECT_FALSE(calls.conflicting);
    // Collecting adds to what calls already holds, so the 3 here clashes with the 2 recorded for
    // ext.a by the earlier program.
    collectNativeCalls(program({{"ext.a", 3}}), calls);
    EXPECT_TRUE(calls.conflicting);
}

TEST_F(RunBinding, AProgramWithoutNativeCallsIsLeftAlone)
{
    const QString absent = libraries_.path() + QStringLiteral("/nothing");
    // A success without any work: the service in the record is neither replaced nor cleared.
    EXPECT_TRUE(bindNativeCalls(questions_, program({}), {absent, {}}, services_));
    EXPECT_FALSE(QDir(absent).exists());  // not even scanned
    EXPECT_TRUE(questions_.questions.isEmpty());
    EXPECT_TRUE(questions_.warnings.isEmpty());
    EXPECT_TRUE(keepsSentinel());
}

TEST_F(RunBinding, RefusesCallsWithoutExactlyOneFittingDeclaration)
{
    libraries_.addEigen();
    // The parameter becomes a plain vector, so the operation is declared with the right count but
    // a type that doesn't fit.
    libraries_.addCopy(QStringLiteral("vector"), identityPluginPath(),
                       identityManifest().replace(R"("type": "float64[][]")", R"("type": "float64[]")"));
    libraries_.addEigen(QStringLiteral("eigen_again"));  // makes ext.eigen a duplicate id ...
    const struct {
        const char* name;
        bool duplicateEigen;
        std::vector<Call> calls;
        QString warning;
    } cases[] = {
        {"conflicting counts", false, {{"ext.eigen.multiply", 2}, {"ext.eigen.multiply", 3}},
         "Conflicting native argument counts"},
        {"wrong count", false, {{"ext.eigen.multiply", 3}}, kUnresolved + "ext.eigen.multiply"},
        {"vector parameter", false, {{"test.identity.copy", 1}}, kUnresolved + "test.identity.copy"},
        {"undeclared, named first", false, {{"ext.eigen.transpose", 1}, {"ext.eigen.cube", 1}},
         kUnresolved + "ext.eigen.cube"},
        {"library in two folders", true, {{"ext.eigen.transpose", 1}}, kUnresolved + "ext.eigen.transpose"},
    };
    // The second copy is moved outside the scanned folder, since with it in place each ext.eigen
    // case would fail for being ambiguous instead of for its own reason.
    const QString again = libraries_.folderPath(QStringLiteral("eigen_again"));
    const QString aside = libraries_.path() + QStringLiteral("/../eigen_again");
    ASSERT_TRUE(QDir().rename(again, aside));
    for (const auto& c : cases) {
        // The copy is moved back and stays there, so the duplicate case must remain the last one,
        // and a second such row would fail at the rename.
        if (c.duplicateEigen) {
            ASSERT_TRUE(QDir().rename(aside, again));
        }
        questions_.warnings.clear();
        EXPECT_FALSE(bind(c.calls)) << c.name;
        EXPECT_EQ(questions_.warnings, QStringList{"VEK | " + c.warning}) << c.name;
        // No question may appear, because calls are matched to declarations before the user is
        // asked to trust a library.
        EXPECT_TRUE(questions_.questions.isEmpty()) << c.name;
        EXPECT_TRUE(keepsSentinel()) << c.name;
    }
}

TEST_F(RunBinding, AsksOncePerLibraryAndBindsExactlyTheCalledOperations)
{
    libraries_.addEigen();
    ASSERT_TRUE(bind({{"ext.eigen.transpose", 1}, {"ext.eigen.multiply", 2}}));
    // Two operations of the same library lead to one question, not two.
    EXPECT_EQ(questions_.questions, QStringList{trustQuestion(kEigen)});
    EXPECT_TRUE(questions_.warnings.isEmpty());
    EXPECT_TRUE(loadedModules().isEmpty());  // for this run only

    const library::NativeMatrix product = services_.nativeCall(
        "ext.eigen.multiply", {matrix(1, 2, {1, 2}), matrix(2, 1, {3, 4})}, {});
    // 1*3 + 2*4 = 11.
    EXPECT_EQ(product.values, std::vector<double>{11});
    // The library does offer an inverse, but the program never calls it, so the binding doesn't
    // include it.
    EXPECT_EQ(serviceFailure("ext.eigen.inverse", {matrix(1, 1, {2})}),
              "Native operation not authorized: ext.eigen.inverse");

    EXPECT_TRUE(isMapped(libraries_.dllPath(kEigen)));
    // The service owns the binding and the binding owns the module, so clearing the service
    // unloads the library.
    services_.nativeCall = nullptr;  // the last holder of the binding
    EXPECT_FALSE(isMapped(libraries_.dllPath(kEigen)));
}

TEST_F(RunBinding, NoMeansNoRunAndNoMessage)
{
    libraries_.addEigen();
    // The scripted reply is No. A refusal by the user ends the binding quietly, with no warning on
    // top of the question.
    questions_.answers = {false};
    EXPECT_FALSE(bind({{"ext.eigen.transpose", 1}}));
    EXPECT_EQ(questions_.questions.size(), 1);
    EXPECT_TRUE(questions_.warnings.isEmpty());
    EXPECT_TRUE(keepsSentinel());
    EXPECT_FALSE(isMapped(libraries_.dllPath(kEigen)));
}

TEST_F(RunBinding, SharesALoadedLibraryUntilItChangesOnDisk)
{
    libraries_.addEigen();
    const QString dll = libraries_.dllPath(kEigen);
    auto module = std::make_shared<Module>();
    ASSERT_EQ(module->open(dll, "ext.eigen"), QString());
    // The fingerprint covers the DLL and its manifest, and the registry entry stands for a library
    // that is already loaded and accepted.
    rememberLoadedModule(dll, module, libraryFingerprint(dll, libraries_.manifestPath(kEigen)));

    ASSERT_TRUE(bind({{"ext.eigen.transpose", 1}}));
    // The loaded module is shared while the fingerprint still matches, so nothing is asked.
    EXPECT_TRUE(questions_.questions.isEmpty());
    EXPECT_EQ(services_.nativeCall("ext.eigen.transpose", {matrix(1, 2, {1, 2})}, {}).rows, 2u);

    // An added newline changes the bytes of the manifest but not its meaning. That is enough to
    // alter the fingerprint, and the DLL itself stays untouched.
    writeBytes(libraries_.manifestPath(kEigen), fileBytes(libraries_.manifestPath(kEigen)) + "\n");
    library::FileServices fresh;
    EXPECT_FALSE(bindNativeCalls(questions_, program({{"ext.eigen.transpose", 1}}), {libraries_.path(), {}}, fresh));
    EXPECT_EQ(questions_.warnings, QStringList{"VEK | Library changed; restart IDE: " + dll});
    EXPECT_TRUE(questions_.questions.isEmpty());
    // A fresh record is used because services_ still holds the binding from the first half. After
    // the refusal it must have no service at all.
    EXPECT_FALSE(fresh.nativeCall);
}

// Operations bind in id order: VEK_Eigen is opened first, then the second
// library fails and the first is released with it.
TEST_F(RunBinding, AFailureHalfWayReleasesTheModulesOpenedSoFar)
{
    libraries_.addEigen();
    libraries_.addCopy(QStringLiteral("other"), identityPluginPath(), otherLibraryManifest());
    // The calls are listed in the opposite order, so the order of the questions below shows the
    // sorting by id: ext.eigen.multiply comes before test.other.copy.
    EXPECT_FALSE(bind({{"test.other.copy", 1}, {"ext.eigen.multiply", 2}}));
    EXPECT_EQ(questions_.questions, (QStringList{trustQuestion(kEigen), trustQuestion(QStringLiteral("other"))}));
    // The manifest says test.other while the DLL's table says test.identity, so the mismatch
    // appears only once the second library is opened.
    EXPECT_EQ(questions_.warnings, QStringList{"VEK | Manifest / DLL library ID mismatch"});
    EXPECT_TRUE(keepsSentinel());
    EXPECT_FALSE(isMapped(libraries_.dllPath(kEigen)));
}

TEST_F(RunBinding, ADllSwappedAfterTheQuestionIsNotRun)
{
    libraries_.addEigen();
    swappedDll = libraries_.dllPath(kEigen);
    // The hook runs after the question and before the library is opened, which is the gap this
    // test is about.
    setBeforeLibraryOpenHook(replaceByCopy);
    EXPECT_FALSE(bind({{"ext.eigen.transpose", 1}}));
    // The copy has the same bytes, so comparing contents alone would accept it. The refusal shows
    // that the file must also be the same one the user was asked about.
    EXPECT_EQ(questions_.warnings, QStringList{"VEK | Library changed; review trust"});
    EXPECT_TRUE(keepsSentinel());
}

}  // namespace
}  // namespace vek::native
