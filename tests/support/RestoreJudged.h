#pragma once

#include "platform/screen/ScreenFit.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Once the state and geometry the window settled in after a restore have
// been judged, and the window placed again where that called for it.
inline void waitForTheRestoreJudged(QWidget &window)
{
    const auto *fit = window.findChild<platform::ScreenFit *>();
    ASSERT_NE(fit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fit->restoreSettling(); }));
}
