// The practice settings' own OPTIONS positions, the idle limit, custom-field types and the logo
// fit.

#include <gtest/gtest.h>

#include "core/practice/practice_settings.h"

namespace tolvenix {
namespace {

using namespace PracticeSettings;

// Lists the 1-based positions where after differs from before, and every position past before's
// end. For example, "ab" and "axy" give "2 3".
QString Changed(const QString& before, const QString& after) {
    QString positions;
    for (int i = 0; i < after.size(); ++i) {
        if (i >= before.size() || before.at(i) != after.at(i)) positions += QString::number(i + 1) + " ";
    }
    return positions.trimmed();
}

TEST(PracticeSettings, SavingChangesOnlyTheOwnedPositions) {
    QString stored;
    for (int i = 0; i < 80; ++i) stored += QChar(u'a' + i % 26);
    // Device 3 with locking by appointment should change positions 51 and 54 of 80 letters, and no
    // others.
    const QString saved = SavedOptions(stored, 3, ScheduleLock::ByAppointment);
    ASSERT_EQ(saved.size(), 80);
    EXPECT_EQ(Changed(stored, saved), QStringLiteral("51 54"));
    EXPECT_EQ(saved.at(50), QLatin1Char('3'));
    EXPECT_EQ(saved.at(53), QLatin1Char('A'));
    // Reading the saved text back gives the same device and locking, so save and read agree on the
    // positions.
    EXPECT_EQ(LineDevice(saved), 3);
    EXPECT_EQ(ScheduleLocking(saved), ScheduleLock::ByAppointment);
}

TEST(PracticeSettings, ShortOptionsArePaddedAndDevicesBeyondOneDigitAreNotStored) {
    struct Case {
        int device;
        ScheduleLock lock;
        QChar at51, at54;
    };
    // Devices -1 and 12 both store '0', as does device 0. So reading back gives device 0 for all
    // three.
    const Case cases[] = {
        {-1, ScheduleLock::ByDay, u'0', u'D'},  // nothing chosen
        {0, ScheduleLock::ByDay, u'0', u'D'},   // the first device
        {9, ScheduleLock::ByAppointment, u'9', u'A'},
        {12, ScheduleLock::ByDay, u'0', u'D'},  // never offered; no digit holds it
    };
    for (const Case& c : cases) {
        const QString saved = SavedOptions(QStringLiteral("XY"), c.device, c.lock);
        ASSERT_EQ(saved.size(), 80) << c.device;
        EXPECT_EQ(saved.left(2), QStringLiteral("XY"));
        EXPECT_EQ(saved.at(50), c.at51) << c.device;
        EXPECT_EQ(saved.at(53), c.at54) << c.device;
        // Once 51 and 54 are removed, the list must be empty: padding "XY" to 80 changes nothing
        // else.
        EXPECT_EQ(Changed(QStringLiteral("XY").leftJustified(80), saved).remove(QStringLiteral("51")).remove(QStringLiteral("54")).trimmed(),
                  QString());
    }
    // Text too short for position 51, or a non-digit there, reads as device 0. Text shorter than
    // 54 reads as locking by day.
    EXPECT_EQ(LineDevice(QString()), 0);
    EXPECT_EQ(LineDevice(QString(50, u' ') + u'x'), 0);
    EXPECT_EQ(ScheduleLocking(QStringLiteral("short")), ScheduleLock::ByDay);
}

TEST(PracticeSettings, IdleLimitIsClampedMinutesInSeconds) {
    // Minutes become seconds, clamped to 0 to 999 minutes. 15 gives 900, and anything from 999 up
    // gives 999 × 60 = 59940.
    EXPECT_EQ(LogOffSeconds(15), 900);
    EXPECT_EQ(LogOffSeconds(0), 0);
    EXPECT_EQ(LogOffSeconds(-5), 0);
    EXPECT_EQ(LogOffSeconds(999), 59940);
    EXPECT_EQ(LogOffSeconds(5000), 59940);
}

TEST(PracticeSettings, CustomFieldTypesComeFromTheFirstLetter) {
    // Only the first letter counts, in either case and after leading spaces. D, N and T give the
    // three types, and anything else gives an empty type.
    const std::pair<const char*, const char*> cases[] = {
        {"d", "Date"},      {"Dollars", "Date"}, {"NUMBER", "Number"}, {"n", "Number"},
        {"text", "Text"},   {"Tx", "Text"},      {"Money", ""},        {"", ""},
        {"  date", "Date"}, {"1", ""},
    };
    for (const auto& [typed, stored] : cases) {
        EXPECT_EQ(NormalisedCustomFieldType(QString::fromLatin1(typed)), QString::fromLatin1(stored))
            << typed;
    }
}

TEST(PracticeSettings, LogoFitKeepsProportionsBothWays) {
    // The longer side becomes 180 and the other keeps the proportion.
    EXPECT_EQ(FittedLogoSize(QSize(100, 300)), QSize(60, 180));   // portrait keeps the height
    EXPECT_EQ(FittedLogoSize(QSize(400, 100)), QSize(180, 45));   // landscape keeps the width
    EXPECT_EQ(FittedLogoSize(QSize(50, 50)), QSize(180, 180));    // square counts as landscape
    EXPECT_EQ(FittedLogoSize(QSize(200, 300)), QSize(120, 180));
    // 180 × 3 / 7 is 77.14, stored as 77.
    EXPECT_EQ(FittedLogoSize(QSize(7, 3)), QSize(180, 77));       // 77.14 rounds down
    // An empty size stays empty instead of being stretched to 180.
    EXPECT_TRUE(FittedLogoSize(QSize()).isEmpty());
}

}  // namespace
}  // namespace tolvenix
