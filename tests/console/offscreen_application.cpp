// One QApplication for every console test, on the offscreen platform, with
// the user settings in a private folder and a fixed locale for the numbers.
#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OffscreenApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        settingsFolder_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_->path());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }

    void TearDown() override
    {
        application_.reset();
        settingsFolder_.reset();
    }

private:
    int argc_ = 1;
    char name_[18] = "vek_console_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> settingsFolder_;
    std::unique_ptr<QApplication> application_;
};

const ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace
