#include "platform/ui/BandedScrollBarStyle.h"

#include "PeakMemory.h"
#include "QtPrinters.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using platform::BandedScrollBarStyle;

void shape(QScrollBar &bar, QSize size, int value)
{
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.setValue(value);
    bar.resize(size);
}

TEST(BandedScrollBarStyle, DrawsEveryBarAsTheApplicationStyleDoes)
{
    const struct {
        Qt::Orientation orientation;
        QSize size;
        int value;
    } bars[] = {
        {Qt::Vertical, {14, 620}, 0},
        {Qt::Vertical, {14, 620}, 57},
        {Qt::Vertical, {14, 150}, 100},
        {Qt::Vertical, {14, 40}, 30},
        {Qt::Horizontal, {700, 14}, 30},
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(testing::Message() << b.size.width() << "x" << b.size.height() << " at " << b.value);
        QScrollBar plain(b.orientation);
        QScrollBar banded(b.orientation);
        shape(plain, b.size, b.value);
        shape(banded, b.size, b.value);
        BandedScrollBarStyle::applyTo(banded);
        EXPECT_TRUE(plain.grab().toImage() == banded.grab().toImage());
    }
}

// Qt starts its pool's threads for the first fill that it splits; a shown
// text area's bar was that fill in the main window's first frame. The pool
// keeps its threads for half a minute, so this holds in a process of its
// own, as the test runner gives each test.
TEST(BandedScrollBarStyle, PaintsALongBarWithoutStartingQtsThreadPool)
{
    QScrollBar bar(Qt::Vertical);
    shape(bar, {14, 620}, 57);
    BandedScrollBarStyle::applyTo(bar);
    const qint64 threads = processMemoryKiB("Threads");
    bar.grab();
    EXPECT_EQ(processMemoryKiB("Threads"), threads);
}

} // namespace
