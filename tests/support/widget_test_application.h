#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vek_test {

// One QApplication for a widget test program, on the named Qt platform, with
// the user settings under a private XDG configuration folder.
class WidgetTestApplication : public ::testing::Environment {
public:
    WidgetTestApplication(const char* platform, const char* programName)
        : platform_(platform), name_(programName)
    {
    }

    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", platform_);
        configFolder_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", configFolder_->path().toLocal8Bit());
        argv_[0] = name_.data();
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }

    void TearDown() override
    {
        application_.reset();
        configFolder_.reset();
    }

private:
    QByteArray platform_;
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QTemporaryDir> configFolder_;
    std::unique_ptr<QApplication> application_;
};

}  // namespace vek_test
