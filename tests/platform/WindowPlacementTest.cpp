#include "platform/ui/WindowPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A frame with a title bar, as window managers draw it.
const QMargins kFrame(4, 30, 4, 4);

TEST(FirstPlacement, FitsTheFramedWindowIntoTheAvailableArea)
{
    const struct {
        const char *what;
        QRect available;
        QMargins frame;
        QSize design;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"fits: design size, centred", {0, 0, 1920, 1040}, kFrame, {1280, 805}, {960, 665}, {320, 130, 1280, 805}},
        {"fits exactly without a frame", {0, 0, 1280, 780}, {}, {1280, 780}, {960, 640}, {0, 0, 1280, 780}},
        {"too tall under a top panel: only the height shrinks", {0, 32, 1366, 736}, kFrame, {1280, 805},
         {960, 665}, {43, 62, 1280, 702}},
        {"shorter than the minimum: the title bar stays at the top", {0, 0, 1024, 600}, kFrame, {1280, 805},
         {960, 665}, {4, 30, 1016, 665}},
        {"narrower and shorter than the minimum: top-left corner kept", {0, 0, 800, 600}, kFrame, {1280, 805},
         {960, 665}, {4, 30, 960, 665}},
        {"screen left of the primary one", {-1280, 0, 1280, 1024}, kFrame, {600, 576}, {64, 64},
         {-940, 237, 600, 576}},
        {"fixed size that does not fit keeps its size", {0, 0, 320, 240}, kFrame, {234, 398}, {234, 398},
         {43, 30, 234, 398}},
    };
    for (const auto &c : cases) {
        const QRect placed = platform::firstPlacement(c.available, c.frame, c.design, c.minimum);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Whatever else, the title bar can be reached.
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame).topLeft())) << c.what;
    }
}

} // namespace
