// One QApplication for every editor test, on the offscreen platform, with the
// user settings under a private XDG configuration folder.
#include "support/widget_test_application.h"

namespace {

const ::testing::Environment* const kApplication = ::testing::AddGlobalTestEnvironment(
    new vek_test::WidgetTestApplication("offscreen", "vek_editor_tests"));

}  // namespace
