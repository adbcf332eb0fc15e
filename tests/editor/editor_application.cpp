// One QApplication for every editor test, on the offscreen platform, with the
// user settings under a private XDG configuration folder.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditorApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        configFolder_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", configFolder_->path().toLocal8Bit());
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }

    void TearDown() override
    {
        application_.reset();
        configFolder_.reset();
    }

private:
    int argc_ = 1;
    char name_[17] = "vek_editor_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> configFolder_;
    std::unique_ptr<QApplication> application_;
};

const ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(new EditorApplication);

}  // namespace
