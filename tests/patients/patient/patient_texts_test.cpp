// The patient window's texts: ages, appointment times, money, insurance captions.
#include <gtest/gtest.h>

#include "patients/patient/patient_texts.h"

namespace tolvenix::test {
namespace {

// An invalid or future birth date gives empty text. Under a week the age counts days, then weeks,
// then months, and it shows years only once two whole years have passed; one day short still reads
// 23 months.
TEST(PatientTexts, AgeBesideTheBirthDate) {
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
    struct Case {
        QDate birth;
        const char* text;
    } cases[] = {
        {QDate(), ""},
        {QDate(2026, 3, 11), ""},
        {QDate(2026, 3, 7), "(3 days)"},
        {QDate(2026, 2, 28), "(1 weeks)"},
        {QDate(2025, 12, 30), "(2 months)"},
        {QDate(2024, 3, 10), "(2 years)"},
        {QDate(2024, 4, 10), "(23 months)"},
        {QDate(2024, 3, 11), "(23 months)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatientAgeText(c.birth, now), c.text) << c.birth.toString().toStdString();
}

// Ages under two years read in Days or Months. From then on they read in Years, with any extra
// months appended as "1 Month" or "N Months".
TEST(PatientTexts, FamilyAges) {
    const QDate today(2026, 3, 10);
    struct Case {
        QDate birth;
        const char* text;
    } cases[] = {
        {QDate(2026, 2, 26), "12 Days"},
        {QDate(2024, 7, 10), "20 Months"},
        {QDate(2023, 3, 10), "3 Years"},
        {QDate(2023, 2, 10), "3 Years, 1 Month"},
        {QDate(2022, 7, 10), "3 Years, 8 Months"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FamilyAgeText(c.birth, today), c.text) << c.birth.toString().toStdString();
}

// Times are HHMM integers. For example 30 gives 12:30 am and 1200 gives 12:00 pm, so hour 0 and
// hour 12 both show as 12.
TEST(PatientTexts, AppointmentTimesOnTheTwelveHourClock) {
    struct Case {
        int time;
        const char* text;
    } cases[] = {{30, "12:30 am"}, {905, "9:05 am"}, {1200, "12:00 pm"}, {1230, "12:30 pm"},
                 {1315, "1:15 pm"}, {2359, "11:59 pm"}};
    for (const Case& c : cases) EXPECT_EQ(ApptTimeString(c.time), c.text) << c.time;
}

TEST(PatientTexts, InsuranceCaptions) {
    // The company name is trimmed. With a name, the accelerator marks the slot word and " - name"
    // follows.
    EXPECT_EQ(InsuranceTabCaption(1, "DELTA "), "&Primary Insurance - DELTA");
    // A blank name drops the dash part, and the accelerator moves to "Insurance".
    EXPECT_EQ(InsuranceTabCaption(3, " "), "Tertiary &Insurance");
}

}  // namespace
}  // namespace tolvenix::test
