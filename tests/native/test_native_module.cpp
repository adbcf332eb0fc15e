/*
 * Opens small plug-ins through Module and checks both what open() reports and whether the library
 * is really mapped into the process. The failure table drives one parameterised test, and each row
 * must leave the module empty and its file unmapped. The remaining tests follow a library that
 * does open: calls through its table, a refused second open, the registry that keeps it loaded,
 * and the folder its dependencies come from. Residency and the current folder belong to the whole
 * process, so a test that left either changed would disturb the others.
 */
#include "native/native_module.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace vek::native {
namespace {

QString pluginFile(const char* name)
{
    return QString::fromLatin1(name) + QLatin1String(platform::kLibrarySuffix);
}

QString pluginPath(const char* name)
{
    return QStringLiteral(VEK_TEST_PLUGINS "/") + pluginFile(name);
}

// True when the library at path is mapped into this process.
bool isResident(const QString& path)
{
    // RTLD_NOLOAD gives a handle only for a library that is already loaded, so asking doesn't load
    // it. A handle obtained this way still adds a reference, and without the dlclose below the
    // check itself would keep the library mapped.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Runs with the current folder set to another one, restored afterwards.
class CurrentFolder {
public:
    // The member initialiser reads the old folder before the body changes it.
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

// The failure test compares a row's message with this constant by pointer, not by text. A row that
// expects the system's error must name the constant itself; a literal with the same words would be
// compared as a whole message.
const char* const kSystemLoadError = "LoadLibraryExW error ";

struct OpenFailure {
    const char* name;
    const char* plugin;
    bool relative;  // opened as "./NAME" from inside its own folder
    // A std::string rather than a C string, so that a row can hold an id with an embedded NUL.
    std::string expectedId;
    const char* message;  // the whole text, or its start followed by the system's text
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of OpenFailure.
// It makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const OpenFailure& c, std::ostream* out)
{
    *out << c.name;
}

class ModuleOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(ModuleOpenFailure, ReportsItsMessageAndLeavesNothingLoaded)
{
    const OpenFailure& c = GetParam();
    // The full path is needed even for the relative case, because the residency check at the end
    // runs after the current folder has been restored.
    const QString absolute = pluginPath(c.plugin);
    Module module;
    QString message;
    if (c.relative) {
        // The file does exist under this relative name while the guard lives, so a refusal can't
        // be put down to a missing file.
        CurrentFolder inside(QStringLiteral(VEK_TEST_PLUGINS));
        message = module.open(QStringLiteral("./") + pluginFile(c.plugin), c.expectedId);
    } else {
        message = module.open(absolute, c.expectedId);
    }
    if (c.message == kSystemLoadError) {
        EXPECT_TRUE(message.startsWith(QLatin1String(kSystemLoadError))) << message.toStdString();
        EXPECT_TRUE(message.contains(pluginFile(c.plugin))) << message.toStdString();
    } else {
        EXPECT_EQ(message.toStdString(), c.message);
    }
    EXPECT_EQ(module.handle(), nullptr);
    EXPECT_EQ(module.api(), nullptr);
    EXPECT_FALSE(isResident(absolute));
}

// The id rows rule out loose comparisons: a prefix, a longer id, another case and an empty id must
// all fail. The last row has 14 characters, the 13 of the real id and a NUL, and a comparison that
// stops at the NUL would accept it.
const OpenFailure kOpenFailures[] = {
    {"missing_file", "missing", false, "test.identity", kSystemLoadError},
    {"relative_path", "identity", true, "test.identity", kSystemLoadError},
    {"not_a_library", "not_a_library", false, "test.identity", kSystemLoadError},
    {"no_entry_point", "bad_no_export", false, "test.bad", "Missing vek_get_api"},
    {"null_table", "bad_abi_null_table", false, "test.bad", "ABI mismatch"},
    {"wrong_table_size", "bad_abi_wrong_size", false, "test.bad", "ABI mismatch"},
    {"wrong_version", "bad_abi_wrong_version", false, "test.bad", "ABI mismatch"},
    {"null_invoke", "bad_abi_null_invoke", false, "test.bad", "ABI mismatch"},
    {"null_library_id", "bad_abi_null_library_id", false, "test.bad", "ABI mismatch"},
    {"entry_point_throws", "bad_abi_throws", false, "test.bad", "ABI mismatch"},
    {"id_prefix", "identity", false, "test.identit", "Manifest / DLL library ID mismatch"},
    {"id_longer", "identity", false, "test.identity2", "Manifest / DLL library ID mismatch"},
    {"id_case", "identity", false, "TEST.IDENTITY", "Manifest / DLL library ID mismatch"},
    {"id_empty", "identity", false, "", "Manifest / DLL library ID mismatch"},
    {"id_trailing_nul", "identity", false, std::string("test.identity\0", 14), "Manifest / DLL library ID mismatch"},
};

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ModuleOpenFailure, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Module, CallsThroughTheTableInTwoPassesAndUnloadsOnClose)
{
    const QString path = pluginPath("identity");
    Module module;
    ASSERT_EQ(module.open(path, "test.identity").toStdString(), "");
    ASSERT_NE(module.api(), nullptr);
    EXPECT_STREQ(module.api()->library_id, "test.identity");

    const std::vector<double> elements{1, 2, 3, 4, 5, 6};
    const VekInput input{sizeof(VekInput), VEK_F64, 2, 0, 2, 3, 6, elements.data()};
    // With no data pointer and no capacity, the first pass can only report the shape.
    VekOutput shape{sizeof(VekOutput), 0, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(module.api()->invoke("identity", &input, 1, &shape, nullptr), VEK_OK);
    ASSERT_EQ(shape.rows, 2u);
    ASSERT_EQ(shape.cols, 3u);

    // The caller owns the result memory and sizes it from the reported shape, here 2 * 3 = 6
    // elements. The second pass gets that capacity and the pointer to fill.
    std::vector<double> result(shape.rows * shape.cols);
    VekOutput fill{sizeof(VekOutput), 0, 0, 0, 0, 0, result.size(), result.data()};
    ASSERT_EQ(module.api()->invoke("identity", &input, 1, &fill, nullptr), VEK_OK);
    EXPECT_EQ(result, elements);

    // Checked before the close as well, so that the negative answer afterwards shows an unload and
    // not a probe that never finds the file.
    EXPECT_TRUE(isResident(path));
    module.close();
    EXPECT_EQ(module.handle(), nullptr);
    EXPECT_EQ(module.api(), nullptr);
    EXPECT_FALSE(isResident(path));
}

TEST(Module, SecondOpenIsRefusedAndKeepsTheFirst)
{
    Module module;
    ASSERT_EQ(module.open(pluginPath("identity"), "test.identity").toStdString(), "");
    const VekApi* api = module.api();
    // This plug-in would fail with "ABI mismatch" if it were opened. Getting the other message,
    // with the file unmapped, shows that the refusal comes before any loading.
    EXPECT_EQ(module.open(pluginPath("bad_abi_wrong_size"), "test.bad").toStdString(),
              "Already open; unload first");
    EXPECT_EQ(module.api(), api);
    EXPECT_NE(module.handle(), nullptr);
    EXPECT_FALSE(isResident(pluginPath("bad_abi_wrong_size")));

    module.close();
    // close() makes the same object usable again.
    EXPECT_EQ(module.open(pluginPath("identity"), "test.identity").toStdString(), "");
}

TEST(Module, RegistryKeepsTheLibraryLoadedUntilItsKeyIsForgotten)
{
    const QString path = pluginPath("identity");
    auto module = std::make_shared<Module>();
    ASSERT_EQ(module->open(path, "test.identity").toStdString(), "");
    rememberLoadedModule(path, module, QByteArray("fingerprint"));
    // Drops the test's own reference, so from here on only the registry keeps the library mapped.
    module.reset();

    EXPECT_TRUE(isResident(path));
    // Modules and fingerprints sit in two maps that must hold the same keys; remembering and
    // forgetting a path changes both.
    EXPECT_EQ(loadedModules().keys(), loadedFingerprints().keys());
    EXPECT_EQ(loadedFingerprints().value(path), QByteArray("fingerprint"));

    forgetLoadedModule(path);
    EXPECT_FALSE(loadedModules().contains(path));
    EXPECT_FALSE(loadedFingerprints().contains(path));
    EXPECT_FALSE(isResident(path));
}

TEST(Module, DependenciesComeFromTheLibraryFolderNotTheCurrentOne)
{
    QTemporaryDir pluginFolder;
    QTemporaryDir otherFolder;
    ASSERT_TRUE(pluginFolder.isValid() && otherFolder.isValid());
    const QString helper = QStringLiteral("libdep_helper") + QLatin1String(platform::kLibrarySuffix);
    const QString plugin = pluginFolder.filePath(pluginFile("dep_user"));
    ASSERT_TRUE(QFile::copy(pluginPath("dep_user"), plugin));
    // The helper goes only into the other folder at first, so the plug-in's own folder lacks its
    // dependency.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_TEST_PLUGINS "/") + helper, otherFolder.filePath(helper)));

    {
        // The helper now lies in the current folder, where a search that looked there would find
        // it. The open must fail all the same and name the helper.
        CurrentFolder beside(otherFolder.path());
        Module module;
        const QString message = module.open(plugin, "test.dep");
        EXPECT_TRUE(message.startsWith(QLatin1String(kSystemLoadError))) << message.toStdString();
        EXPECT_TRUE(message.contains(helper)) << message.toStdString();
    }

    // Putting the helper beside the plug-in is the only change needed for the same open to
    // succeed.
    ASSERT_TRUE(QFile::copy(otherFolder.filePath(helper), pluginFolder.filePath(helper)));
    Module module;
    ASSERT_EQ(module.open(plugin, "test.dep").toStdString(), "");
    VekOutput shape{sizeof(VekOutput), 0, 0, 0, 0, 0, 0, nullptr};
    // A result code from the plug-in shows that its code runs, not merely that the file was
    // loaded.
    EXPECT_EQ(module.api()->invoke("any", nullptr, 0, &shape, nullptr), VEK_UNKNOWN);
}

}  // namespace
}  // namespace vek::native
