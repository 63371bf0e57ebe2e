// DisplayProblemTest.cpp: a window that finds no display says which display it could not open.
#include <gtest/gtest.h>

#include "engine/sdl/DisplayProblem.hpp"

namespace enginetest {
namespace {

// Feeds pairs of display settings to noDisplayReason and compares the whole message. A set DISPLAY
// is named ahead of WAYLAND_DISPLAY, an empty string counts as not set just like null, and with
// neither set the message says there is no display.
TEST(DisplayProblemTest, ANamedDisplayWithNoServerCannotBeOpenedAndNoneNamedIsNotSet) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* said;
    };
    const Case cases[] = {
        {":99", nullptr, "the display DISPLAY=\":99\" cannot be opened (no display server answers there)"},
        {":99", "wayland-0", "the display DISPLAY=\":99\" cannot be opened (no display server answers there)"},
        {"", "wayland-1", "the display WAYLAND_DISPLAY=\"wayland-1\" cannot be opened (no display server answers there)"},
        {nullptr, nullptr, "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        {"", "", "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
    };
    for (const Case& c : cases) {
        // Null is written as unset in the failure text, which keeps it apart from an empty string.
        EXPECT_EQ(engine::noDisplayReason(c.display, c.wayland), c.said)
            << (c.display ? c.display : "(unset)") << " / " << (c.wayland ? c.wayland : "(unset)");
    }
}

}  // namespace
}  // namespace enginetest
