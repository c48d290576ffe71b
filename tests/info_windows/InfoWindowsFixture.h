#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs each test against an application folder of its own (empty at first)
// and with no donation picture kept from an earlier test. Every About and
// License Agreement window left over is deleted afterwards.
class InfoWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a picture into the application folder under the given name: a
    // two by two checkerboard, the top-left and bottom-right quarters in one
    // colour, the other two in another.
    void writeTwoColourPicture(const QString &fileName, QSize size, QColor first, QColor second);
    void removeFile(const QString &fileName);

    QTemporaryDir applicationFolder;
};
