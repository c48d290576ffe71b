#include "platform/screen/WindowPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// A frame with a title bar, as window managers draw it.
const QMargins kFrame(4, 30, 4, 4);

// The main window's design and minimum with its menu bar, and its scroll bar.
const QSize kDesign(1280, 805);
const QSize kMinimum(960, 665);
constexpr int kBar = 14;

TEST(FirstPlacement, FitsTheFramedWindowIntoTheAvailableArea)
{
    const struct {
        const char *what;
        QRect available;
        QMargins frame;
        platform::WindowDesign design;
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
    for (const auto &c : cases) {
        const QRect placed = platform::firstPlacement(c.available, c.frame, c.design);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Whatever else, the title bar can be reached.
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame).topLeft())) << c.what;
        // A scrolling window fits whole, and can be made no larger than fits.
        if (c.design.scrollBar) {
            EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame))) << c.what;
            const QSize minimum = platform::minimumWithin(c.available, c.frame, c.design);
            EXPECT_TRUE(c.available.contains(QRect(placed.topLeft(), minimum).marginsAdded(c.frame))) << c.what;
        }
    }
}

// The sizes Qt gives for what the window system tells in device pixels.
int toLogical(int devicePixels, qreal ratio)
{
    return qRound(devicePixels / ratio);
}

int toDevice(int logical, qreal ratio)
{
    return qRound(logical * ratio);
}

// At a fractional scale, the minimum that the area bounds stays within the
// area in device pixels too, where the window manager applies it.
TEST(MinimumWithin, NeverReachesPastTheAreaInDevicePixels)
{
    const struct {
        const char *what;
        QSize availableInDevicePixels;
        QMargins frameInDevicePixels;
        qreal ratio;
    } cases[] = {
        {"unscaled: the whole room", {1024, 600}, {1, 20, 1, 5}, 1.0},
        {"125 %: area and frame rounded the unsafe way", {1366, 742}, {2, 23, 2, 3}, 1.25},
        {"125 %: above a 25-pixel panel", {1366, 743}, {4, 24, 4, 4}, 1.25},
        {"150 %: area and frame rounded the unsafe way", {1366, 713}, {2, 25, 2, 4}, 1.5},
        {"150 %: below a top panel", {1366, 732}, {1, 30, 1, 6}, 1.5},
        {"200 %: an odd area", {1366, 767}, {1, 21, 1, 5}, 2.0},
    };
    for (const auto &c : cases) {
        const qreal r = c.ratio;
        const QSize device = c.availableInDevicePixels;
        const QMargins deviceFrame = c.frameInDevicePixels;
        const QRect available(0, 0, toLogical(device.width(), r), toLogical(device.height(), r));
        const QMargins frame(toLogical(deviceFrame.left(), r), toLogical(deviceFrame.top(), r),
                             toLogical(deviceFrame.right(), r), toLogical(deviceFrame.bottom(), r));
        const platform::WindowDesign design{{3000, 3000}, {3000, 3000}, kBar};

        const QSize minimum = platform::minimumWithin(available, frame, design, r);

        const QSize deviceRoom(device.width() - deviceFrame.left() - deviceFrame.right(),
                               device.height() - deviceFrame.top() - deviceFrame.bottom());
        EXPECT_LE(toDevice(minimum.width(), r), deviceRoom.width()) << c.what;
        EXPECT_LE(toDevice(minimum.height(), r), deviceRoom.height()) << c.what;
        // No smaller than the rounding can take: up to one and a half pixels,
        // and the half that the minimum is rounded down by.
        EXPECT_GE(minimum.width(), std::floor(deviceRoom.width() / r) - 3) << c.what;
        EXPECT_GE(minimum.height(), std::floor(deviceRoom.height() / r) - 3) << c.what;
    }
}

TEST(MinimumWithin, IsTheDesignsWhereTheAreaHoldsIt)
{
    const platform::WindowDesign design{kDesign, kMinimum, kBar};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
        EXPECT_EQ(platform::minimumWithin({0, 0, 1920, 1040}, kFrame, design, ratio), kMinimum) << ratio;
}

// At a fractional scale the first placement, which takes every pixel the
// area leaves at a scale of one, fits the framed window in the screen's own
// pixels, where the window manager places it, and is still as large as fits
// but for the rounding.
TEST(FirstPlacement, FitsTheFramedWindowInTheScreensOwnPixels)
{
    const struct {
        const char *what;
        QRect availableInDevicePixels;
        QMargins frameInDevicePixels;
        qreal ratio;
    } cases[] = {
        {"125 %: icewm over its own taskbar", {0, 0, 1366, 742}, {2, 23, 2, 3}, 1.25},
        {"125 %: openbox above a 26-pixel panel", {0, 0, 1366, 742}, {1, 25, 1, 6}, 1.25},
        {"125 %: xfwm4 below a 27-pixel panel", {0, 27, 1366, 741}, {5, 29, 5, 5}, 1.25},
        {"125 %: the offscreen platform's frame", {0, 0, 1366, 768}, {2, 2, 2, 2}, 1.25},
        {"150 %: icewm over its own taskbar", {0, 0, 1366, 742}, {2, 23, 2, 3}, 1.5},
        {"150 %: below a 30-pixel panel", {0, 30, 1366, 738}, {1, 30, 1, 6}, 1.5},
        {"150 %: the offscreen platform's frame", {0, 0, 1366, 768}, {2, 2, 2, 2}, 1.5},
    };
    for (const auto &c : cases) {
        const qreal r = c.ratio;
        const QRect device = c.availableInDevicePixels;
        const QMargins deviceFrame = c.frameInDevicePixels;
        const QRect available(toLogical(device.x(), r), toLogical(device.y(), r), toLogical(device.width(), r),
                              toLogical(device.height(), r));
        const QMargins frame(toLogical(deviceFrame.left(), r), toLogical(deviceFrame.top(), r),
                             toLogical(deviceFrame.right(), r), toLogical(deviceFrame.bottom(), r));
        const platform::WindowDesign design{kDesign, kMinimum, kBar};

        const QRect placed = platform::firstPlacement(available, frame, design, r);

        const QRect placedInDevicePixels(toDevice(placed.x(), r), toDevice(placed.y(), r), toDevice(placed.width(), r),
                                         toDevice(placed.height(), r));
        const QRect framed = placedInDevicePixels.marginsAdded(deviceFrame);
        EXPECT_TRUE(device.contains(framed)) << c.what << ": " << testing::PrintToString(framed);
        const QSize deviceRoom = device.marginsRemoved(deviceFrame).size();
        EXPECT_GE(placed.width(), std::floor(deviceRoom.width() / r) - 3) << c.what;
        EXPECT_GE(placed.height(), std::floor(deviceRoom.height() / r) - 3) << c.what;
    }
}

// A frame as xfwm4 draws it, and one as openbox draws it.
const QMargins kXfwmFrame(5, 29, 5, 5);
const QMargins kOpenboxFrame(1, 20, 1, 5);

// Once the frame is known, or the screens change, a window goes back
// within reach; one the writer has placed stays wherever it can be reached.
TEST(PlacementToCorrect, BringsTheWholeFrameWithinTheFreeArea)
{
    const QRect panelled(0, 0, 1280, 690);
    const QRect laptop(0, 0, 1024, 600);
    const QRect monitorRight(1024, 0, 1920, 1080);
    const platform::WindowDesign scrolling{kDesign, kMinimum, kBar};
    const struct {
        const char *what;
        platform::PlacedWindow window;
        platform::WindowDesign design;
        std::optional<QRect> expected;
    } cases[] = {
        {"frame known late, still where placed with room for a frame: as large as fits",
         {panelled, panelled, kOpenboxFrame, {8, 40, 1264, 642}, {8, 40, 1264, 642}}, scrolling,
         QRect(1, 20, 1278, 665)},
        {"frame known late, design fits: centred with the real frame",
         {{0, 0, 1920, 1040}, {0, 0, 1920, 1040}, kOpenboxFrame, {320, 133, 1280, 805}, {320, 133, 1280, 805}},
         scrolling, QRect(320, 125, 1280, 805)},
        {"already where the real frame puts it", {panelled, panelled, kOpenboxFrame, {1, 20, 1278, 665}, {1, 20, 1278, 665}},
         scrolling, std::nullopt},
        {"restored to the whole area asked for before the frame was known",
         {panelled, panelled, kXfwmFrame, {0, 0, 1280, 690}, {8, 40, 1264, 642}}, scrolling,
         QRect(5, 29, 1270, 656)},
        {"moved by the writer, whole frame within the area: stays",
         {panelled, panelled, kXfwmFrame, {100, 60, 1000, 600}, {5, 29, 1270, 656}}, scrolling, std::nullopt},
        {"moved by the writer under the panel", {panelled, panelled, kXfwmFrame, {100, 60, 1000, 640}, {5, 29, 1270, 656}},
         scrolling, QRect(5, 29, 1270, 656)},
        {"the screen shrinks from 1920 by 1080 under a window still where placed",
         {laptop, laptop, kOpenboxFrame, {320, 125, 1280, 799}, {320, 125, 1280, 799}}, scrolling,
         QRect(1, 20, 1022, 575)},
        {"the screen shrinks under a window the writer moved",
         {laptop, laptop, kOpenboxFrame, {320, 125, 1280, 799}, {300, 120, 1280, 799}}, scrolling,
         QRect(1, 20, 1022, 575)},
        {"across two screens, within their free areas together: stays",
         {laptop, QRegion(laptop) + monitorRight, kOpenboxFrame, {700, 100, 900, 400}, {1, 20, 1022, 575}},
         scrolling, std::nullopt},
        {"left where a screen was unplugged", {laptop, laptop, kOpenboxFrame, {1300, 100, 900, 400}, {1, 20, 1022, 575}},
         scrolling, QRect(1, 20, 1022, 575)},
        {"fixed size larger than the screen: stays at the top-left",
         {{0, 0, 320, 240}, {0, 0, 320, 240}, kFrame, {43, 30, 234, 398}, {43, 30, 234, 398}},
         {{234, 398}, {234, 398}}, std::nullopt},
        {"fixed size off the screen: back at its first place",
         {{0, 0, 320, 240}, {0, 0, 320, 240}, kFrame, {400, 30, 234, 398}, {43, 30, 234, 398}},
         {{234, 398}, {234, 398}}, QRect(43, 30, 234, 398)},
    };
    for (const auto &c : cases) {
        const std::optional<QRect> correction = platform::placementToCorrect(c.window, c.design);
        EXPECT_EQ(correction, c.expected) << c.what;
        if (correction && c.design.scrollBar) {
            EXPECT_TRUE(c.window.available.contains(correction->marginsAdded(c.window.frame))) << c.what;
        }
    }
}

// A window back from maximised stays where the window system put it while
// it can be reached there: its frame no larger than the free area, and some
// of its title bar within the free area of the screens.
TEST(OutOfReachComingBack, OnlyALargerFrameOrATitleBarOffTheFreeArea)
{
    const QRect laptop(0, 0, 1366, 738);
    const QRect monitorAbove(0, -1080, 1920, 1080);
    const struct {
        const char *what;
        QRegion freeArea;
        QMargins frame;
        QRect geometry;
        bool expected;
    } cases[] = {
        {"past the right and bottom edges, where the writer dragged it", laptop, kOpenboxFrame, {1000, 500, 1280, 600},
         false},
        {"only the title bar's left end on the screen", laptop, kOpenboxFrame, {1360, 20, 600, 400}, false},
        {"as large as the free area", laptop, kOpenboxFrame, {1, 20, 1364, 713}, false},
        {"a pixel taller than the free area", laptop, kOpenboxFrame, {1, 20, 1364, 714}, true},
        {"the size kept from before the screen shrank", laptop, kOpenboxFrame, {320, 125, 1280, 805}, true},
        {"the title bar just above the screen", laptop, kOpenboxFrame, {100, 0, 700, 500}, true},
        {"the title bar on the screen above", QRegion(laptop) + monitorAbove, kOpenboxFrame, {100, 0, 700, 500}, false},
        {"no frame: held by its top row", laptop, {}, {100, 0, 700, 500}, false},
    };
    for (const auto &c : cases) {
        const platform::PlacedWindow window{laptop, c.freeArea, c.frame, c.geometry, {}};
        EXPECT_EQ(platform::outOfReachComingBack(window), c.expected) << c.what;
    }
}

// A window a larger minimum grew where it was keeps as much of its place as
// the free area allows: moved only as far as its frame needs to lie within
// the area, and with a frame larger than the area its title bar at the top.
TEST(MovedWithin, MovesTheFrameOnlyAsFarAsTheAreaNeeds)
{
    const QRect belowAPanel(0, 30, 1366, 738);
    const struct {
        const char *what;
        QRect geometry;
        QRect expected;
    } cases[] = {
        {"within the area", {100, 200, 1014, 500}, {100, 200, 1014, 500}},
        {"grown past the bottom", {100, 200, 1014, 659}, {100, 104, 1014, 659}},
        {"grown past the right edge and the bottom", {400, 200, 1014, 659}, {347, 104, 1014, 659}},
        {"under the panel, past the left edge", {-40, 10, 1014, 500}, {5, 59, 1014, 500}},
        {"taller than the area", {100, 200, 1014, 800}, {100, 59, 1014, 800}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::movedWithin(belowAPanel, kXfwmFrame, c.geometry), c.expected) << c.what;
}

// A window manager fits a maximised window into a changed area while the
// old minimum still stands; one it left reaching past the area is maximised
// again once the minimum has given way, and any other is left to it.
TEST(ToMaximiseAgain, OnlyAWindowLeftReachingPastItsScreensArea)
{
    const QRect laptopBelowAPanel(0, 30, 1024, 570);
    const struct {
        const char *what;
        QRect available;
        QRect frame;
        bool expected;
    } cases[] = {
        {"1920 by 1080 switched to 1024 by 600: left at the old size", laptopBelowAPanel, {-5, 24, 1930, 1061}, true},
        {"fitted into the smaller area", laptopBelowAPanel, laptopBelowAPanel, false},
        {"the screen grew: enlarged by the window manager, or still smaller", {0, 30, 1920, 1050}, laptopBelowAPanel,
         false},
        {"moved onto the laptop, left the desktop's size", {1920, 0, 1366, 768}, {1920, 0, 1920, 1080}, true},
        {"past the area by a pixel", laptopBelowAPanel, {0, 30, 1024, 571}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::toMaximiseAgain(c.available, c.frame), c.expected) << c.what;
}

} // namespace
