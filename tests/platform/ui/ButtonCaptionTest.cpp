#include "platform/ui/Appearance.h"
#include "platform/ui/DesktopCustomButton.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using platform::DesktopCustomButton;

// Where the caption's ink lies across the face: its first and last column.
struct InkSpan {
    int left;
    int right;
};

// The face is white and borderless, so every darker pixel is the caption's.
std::optional<InkSpan> captionInk(DesktopCustomButton &button)
{
    const QImage face = button.grab().toImage().scaled(button.size());
    std::optional<InkSpan> span;
    for (int x = 0; x < face.width(); ++x) {
        for (int y = 0; y < face.height(); ++y) {
            if (qGray(face.pixel(x, y)) < 160) {
                span = span ? InkSpan{span->left, x} : InkSpan{x, x};
                break;
            }
        }
    }
    return span;
}

struct CaptionCase {
    const char *name;
    const char *caption;
    int width;
    // Drawn at the font's own size; otherwise scaled down into the face.
    bool atFullSize;
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ButtonCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ButtonCaptionTest, IsCentredAndStaysWithinTheFace)
{
    const CaptionCase &c = GetParam();
    DesktopCustomButton button;
    platform::ButtonStyle style;
    style.buttonColor = Qt::white;
    style.hasBorder = false;
    button.SetStyle(style);
    button.setFont(platform::designerFont(QStringLiteral("System"), 14));
    button.SetCaption(QString::fromUtf8(c.caption));
    button.resize(c.width, 26);

    const std::optional<InkSpan> ink = captionInk(button);
    ASSERT_TRUE(ink);
    const double natural = QFontMetricsF(button.font()).horizontalAdvance(button.Caption());
    const int inkWidth = ink->right - ink->left + 1;
    // Left and right of the caption alike, within a pixel of rounding.
    EXPECT_NEAR(ink->left, c.width - 1 - ink->right, 2);
    if (c.atFullSize) {
        EXPECT_GT(inkWidth, natural * 0.9);
    } else {
        // A caption that would not fit keeps a margin of the face free on
        // both sides, and is made no smaller than it has to be.
        EXPECT_GE(ink->left, 3);
        EXPECT_LE(ink->right, c.width - 4);
        EXPECT_LT(inkWidth, natural * 0.95);
        EXPECT_GT(inkWidth, (c.width - 8) * 0.85);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ButtonCaptionTest,
    ::testing::Values(CaptionCase{"ShortFitsAsItIs", "Add", 70, true},
                      CaptionCase{"LongIsFittedIntoTheFace", "Insert Section Tag", 170, false},
                      CaptionCase{"LongerIsFittedIntoANarrowFace", "Copy Lyrics to Clipboard", 150, false}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) { return std::string(info.param.name); });

} // namespace
