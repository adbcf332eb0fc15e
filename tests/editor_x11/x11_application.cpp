// One QApplication for the tests that need a real X display (the cursor is
// moved and read through the window system), with the user settings under a
// private XDG configuration folder. Without a display every test is skipped.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class X11Application : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fputs("no X display: skipped (run under xvfb-run)\n", stderr);
            std::exit(77);
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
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
    char name_[21] = "vek_editor_x11_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> configFolder_;
    std::unique_ptr<QApplication> application_;
};

const ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(new X11Application);

}  // namespace
