/*
 * Checks the song map's painted colours by grabbing the shown list into an image and reading
 * single pixels back. The header must carry the header fill in each column, and rows must
 * alternate between the even-row fill and the list's base colour. SetUp shows the window at its
 * design size and waits until it is exposed before seeding three rows. The second test removes the
 * first row to check that the stripes follow the new row indexes.
 */
#include "LyricWorkspace.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The song map as drawn, read back pixel by pixel.
class SongMapPicture {
public:
    explicit SongMapPicture(platform::DesktopListBox &list)
        : m_list(list), m_image(list.grab().toImage())
    {
    }

    // A point inside a header cell, away from its caption.
    QColor header(int column) const
    {
        const QHeaderView *header = m_list.header();
        // The point sits 4 pixels inside the column's right edge, in header coordinates. It is
        // then mapped into the list's coordinates, which are the image's own.
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 4;
        return at(header->mapTo(&m_list, QPoint(right, header->height() / 2)));
    }

    // A point inside a cell, away from its text.
    QColor cell(int row, int column) const
    {
        const QRect rect = m_list.visualRect(m_list.model()->index(row, column));
        // The point is 3 pixels inside the cell's right edge at its vertical centre, mapped from
        // viewport coordinates into the list's.
        return at(m_list.viewport()->mapTo(&m_list, QPoint(rect.right() - 3, rect.center().y())));
    }

private:
    QColor at(QPoint point) const
    {
        // On a scaled screen the grab has more pixels than logical points. With ratio 2, the
        // logical point (10,5) reads pixel (20,10).
        return m_image.pixelColor(point * m_image.devicePixelRatio());
    }

    platform::DesktopListBox &m_list;
    QImage m_image;
};

class SongMapPaintingTest : public testing::Test {
protected:
    void SetUp() override
    {
        w.window.resize(winMain::kDesignSize);
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        w.setSections({{"Intro", "a", "b"}, {"Verse", "c", "d"}, {"Chorus", "e", "f"}});
    }

    // Header grey in every column; rows green from the first, every other one.
    void expectStripes(int rows)
    {
        const SongMapPicture picture(w.sections());
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(column);
            EXPECT_EQ(picture.header(column), workflow::SongMapPainting::kHeaderFill);
            for (int row = 0; row < rows; ++row) {
                SCOPED_TRACE(row);
                // Odd rows must show the list's own base colour, that is, no fill of their own.
                if (row % 2 == 0)
                    EXPECT_EQ(picture.cell(row, column), workflow::SongMapPainting::kEvenRowFill);
                else
                    EXPECT_EQ(picture.cell(row, column), w.sections().palette().color(QPalette::Base));
            }
        }
    }

    LyricWorkspace w;
};

TEST_F(SongMapPaintingTest, HeaderGreyAndEvenRowsGreen)
{
    expectStripes(3);
}

TEST_F(SongMapPaintingTest, StripesFollowTheIndexesAfterARemoval)
{
    w.sections().SetSelectedRowIndex(0);
    w.window.btnRemoveSection()->click();
    // The selection is cleared before the grab, so no row is drawn as selected.
    w.sections().SetSelectedRowIndex(-1);

    // With Intro removed, Verse is now row 0 and so must be green, though it was an odd row
    // before.
    ASSERT_EQ(w.sections().CellTextAt(0, 0), "Verse");
    expectStripes(2);
}

} // namespace
