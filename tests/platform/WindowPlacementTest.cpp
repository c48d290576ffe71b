/*
 * Checks where firstPlacement puts the main window when it first opens. Given the screen's
 * available area, the frame's margins and the window's design, it returns the client rectangle
 * without the frame. Content that cannot scroll keeps its minimum size and may overhang the area.
 * Content that scrolls gains a scroll bar instead and always fits whole, with minimumWithin giving
 * way where the minimum would not fit.
 */
#include "platform/ui/WindowPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A frame with a title bar, as window managers draw it.
const QMargins kFrame(4, 30, 4, 4);

// The main window's design and minimum with its menu bar, and its scroll bar.
const QSize kDesign(1280, 805);
const QSize kMinimum(960, 665);
// Thickness of a scroll bar, added across the side that scrolls: a window that scrolls down is
// 1280 + 14 = 1294 wide.
constexpr int kBar = 14;

TEST(FirstPlacement, FitsTheFramedWindowIntoTheAvailableArea)
{
    // Each case's available area is in screen coordinates, so it may start left of or below zero.
    const struct {
        const char *what;
        QRect available;
        QMargins frame;
        // Design size, minimum, and for scrolling content the bar thickness; without a bar the
        // window shrinks only down to its minimum.
        platform::WindowDesign design;
        // Client rectangle inside the frame, centred where it fits: in a 1920 by 1040 area the
        // framed 1288 by 839 window starts at (1920 − 1288) / 2 = 316 and 100, so the client
        // starts at 320 and 130.
        QRect expected;
    } cases[] = {
        {"fits: design size, centred", {0, 0, 1920, 1040}, kFrame, {kDesign, kMinimum}, {320, 130, 1280, 805}},
        {"fits exactly without a frame", {0, 0, 1280, 780}, {}, {{1280, 780}, {960, 640}}, {0, 0, 1280, 780}},
        {"too tall under a top panel: only the height shrinks", {0, 32, 1366, 736}, kFrame, {kDesign, kMinimum},
         {43, 62, 1280, 702}},
        {"shorter than the minimum: the title bar stays at the top", {0, 0, 1024, 600}, kFrame,
         {kDesign, kMinimum}, {4, 30, 1016, 665}},
        {"narrower and shorter than the minimum: top-left corner kept", {0, 0, 800, 600}, kFrame,
         {kDesign, kMinimum}, {4, 30, 960, 665}},
        {"screen left of the primary one", {-1280, 0, 1280, 1024}, kFrame, {{600, 576}, {64, 64}},
         {-940, 237, 600, 576}},
        {"fixed size that does not fit keeps its size", {0, 0, 320, 240}, kFrame, {{234, 398}, {234, 398}},
         {43, 30, 234, 398}},

        // Content that scrolls rather than shrinks.
        {"scrolls: fits at its design size", {0, 0, 1920, 1040}, kFrame, {kDesign, kMinimum, kBar},
         {320, 130, 1280, 805}},
        {"scrolls down: as wide as the design and the vertical bar", {0, 32, 1366, 736}, kFrame,
         {kDesign, kMinimum, kBar}, {36, 62, 1294, 702}},
        {"scrolls down, too narrow for the bar: as wide as fits", {0, 0, 1290, 700}, kFrame,
         {kDesign, kMinimum, kBar}, {4, 30, 1282, 666}},
        {"scrolls across: as tall as the design and the horizontal bar", {0, 0, 1200, 1000}, kFrame,
         {kDesign, kMinimum, kBar}, {4, 103, 1192, 819}},
        {"fits only without the bar it would need: the bars stay out", {0, 0, 1288, 839}, kFrame,
         {kDesign, kMinimum, kBar}, {4, 30, 1280, 805}},
        {"taller than the room by less than the bar: both bars", {0, 0, 1290, 834}, kFrame,
         {kDesign, kMinimum, kBar}, {4, 30, 1282, 800}},
        {"shorter than the minimum: the minimum gives way", {0, 0, 1024, 600}, kFrame, {kDesign, kMinimum, kBar},
         {4, 30, 1016, 566}},
        {"at 125 %: the minimum gives way both ways", {0, 0, 1093, 590}, {1, 20, 1, 5},
         {kDesign, {1200, 665}, kBar}, {1, 20, 1091, 565}},
        {"1280 by 720 above a 30-pixel panel, an openbox frame", {0, 0, 1280, 690}, {1, 20, 1, 5},
         {kDesign, kMinimum, kBar}, {1, 20, 1278, 665}},
    };
    // Under a 32-pixel panel in a 1366 by 736 area, only the height shrinks: 736 − 34 = 702, with
    // the top at 32 + 30 = 62.
    for (const auto &c : cases) {
        const QRect placed = platform::firstPlacement(c.available, c.frame, c.design);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Whatever else, the title bar can be reached.
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame).topLeft())) << c.what;
        // A scrolling window fits whole, and can be made no larger than fits.
        if (c.design.scrollBar) {
            EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame))) << c.what;
            const QSize minimum = platform::minimumWithin(c.available, c.frame, c.design);
            // The minimum that minimumWithin gives, framed and put at the placed corner, must fit
            // too, so resizing never forces a scrolling window past the area; in a 1024 by 600
            // area it drops from 665 to 566.
            EXPECT_TRUE(c.available.contains(QRect(placed.topLeft(), minimum).marginsAdded(c.frame))) << c.what;
        }
    }
}

} // namespace
