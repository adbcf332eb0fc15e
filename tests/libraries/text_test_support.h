#pragma once

#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace vek_test {

// The message of the std::runtime_error the call throws, empty when it returns.
template <typename Call>
std::string errorOf(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// Restores the process-wide limits a test changes.
class LimitsTest : public testing::Test {
protected:
    void TearDown() override { vek::runtimeLimits() = saved_; }

private:
    vek::RuntimeLimits saved_ = vek::runtimeLimits();
};

// Runs each test under the C and C++ global locale named by the parameter,
// skipping a locale that is not installed; restores locale and limits after.
class UnderLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        try {
            std::locale::global(std::locale(GetParam()));
        } catch (const std::runtime_error&) {
            GTEST_SKIP() << GetParam() << " is not installed";
        }
        if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << GetParam() << " is not installed";
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, savedC_.c_str());
        std::locale::global(savedCpp_);
        vek::runtimeLimits() = savedLimits_;
    }

private:
    std::string savedC_ = std::setlocale(LC_ALL, nullptr);
    std::locale savedCpp_;
    vek::RuntimeLimits savedLimits_ = vek::runtimeLimits();
};

inline const char* const kTestLocales[] = {"C", "it_IT.UTF-8"};

inline std::string localeName(const testing::TestParamInfo<const char*>& info)
{
    return info.param[0] == 'C' ? "C" : "Italian";
}

}  // namespace vek_test
