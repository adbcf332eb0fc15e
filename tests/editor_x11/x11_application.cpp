// One QApplication for the tests that need a real X display (the cursor is
// moved and read through the window system), with the user settings under a
// private XDG configuration folder. Without a display every test is skipped.
#include "support/widget_test_application.h"

#include <cstdio>
#include <cstdlib>

namespace {

class X11Application : public vek_test::WidgetTestApplication {
public:
    X11Application() : WidgetTestApplication("xcb", "vek_editor_x11_tests") {}

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fputs("no X display: skipped (run under xvfb-run)\n", stderr);
            std::exit(77);
        }
        WidgetTestApplication::SetUp();
    }
};

const ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(new X11Application);

}  // namespace
