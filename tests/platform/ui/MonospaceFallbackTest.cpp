#include "FontWidths.h"
#include "platform/ui/Appearance.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Runs on fonts that declare no spacing and a generic "monospace" that names
// a proportional family (see unflagged-fonts.conf.in).
TEST(MonospaceFallback, FindsAFamilyOfOneWidthThatNoFontFlagsAsFixedPitch)
{
    const QFont systemFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ASSERT_FALSE(lettersShareOneWidth(systemFixed)) << "the font set-up did not take effect";
    ASSERT_FALSE(QFontInfo(QFont(QStringLiteral("DejaVu Sans Mono"))).fixedPitch());

    const QFont button = platform::designerFont(QStringLiteral("Consolas"), 15, true);
    EXPECT_TRUE(lettersShareOneWidth(button)) << QFontInfo(button).family().toStdString();
    EXPECT_DOUBLE_EQ(button.pointSizeF(), 15);
    EXPECT_TRUE(button.bold());
}

} // namespace
