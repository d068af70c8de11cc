// The claims management selection over a sample practice against a plain scan of every bill.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>
#include <vector>

#include "billing/claims/claims_filter.h"
#include "core/data/data_dictionary.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

using Bill = std::tuple<int32_t, int>;  // date, number: the list's order

// Checks SelectClaims on a cursor against ClaimSelected applied to each bill in turn; the sample
// practice is built once for the whole suite and every test reads it through s_dir.
class ClaimsSelection : public ::testing::Test {
protected:
    // Runs the sample tool with the temporary directory, the practice "DEMO" and "120", allowing
    // it two minutes and requiring a zero exit, with the tool's error output shown otherwise.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        QProcess tool;
        tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"),
                   {s_dir->path(), "DEMO", "120"});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // Claim states of every kind on every insurer, so each choice has bills to find.
        auto bills = open();
        // Insurer n of bill i gets states[(i * n + n) % 6]; bill 2, insurer 3 gives (6 + 3) % 6 =
        // 3, the fourth letter, and index 5 is a blank.
        const char states[] = "PHSRD ";
        int i = 0;
        // Each bill is edited and posted in turn, with i counting them.
        for (db::Status s = bills->first(); s && !bills->eof(); s = bills->next(), ++i) {
            ASSERT_TRUE(bills->edit().ok());
            for (int n = 1; n <= 3; ++n)
                ASSERT_TRUE(bills->setString("INS" + std::to_string(n) + "_STAT",
                                             std::string(1, states[(i * n + n) % 6]))
                                .ok());
            ASSERT_TRUE(bills->post().ok());
        }
        // More than 50 bills must exist, so the date and state cases below cut through a real
        // spread of rows.
        ASSERT_GT(i, 50);
    }
    static void TearDownTestSuite() { delete s_dir; }

    // Each call opens a new shared-mode cursor on the DEMO invoice table, so scans and selections
    // never move one another's position; a failed open is reported and yields null.
    static std::unique_ptr<db::Cursor> open() {
        auto c = db::Cursor::open(
            QFile::encodeName(s_dir->filePath(TableFileName("DEMO", TableNo::Invoice))).toStdString(),
            db::AccessMode::Shared);
        EXPECT_TRUE(c.ok()) << c.status().message();
        return c ? std::move(*c) : nullptr;
    }

    // The reference answer: every bill whose date lies in range and that ClaimSelected accepts for
    // its provider and three insurer states, sorted to the list's order.
    static std::vector<Bill> scan(const ClaimCriteria& criteria) {
        auto bills = open();
        std::vector<Bill> found;
        // A to of zero or less means no end, so it becomes 31 December 9999; from is used as
        // given.
        const int32_t to = criteria.to > 0 ? criteria.to : db::julianDay(9999, 12, 31);
        for (db::Status s = bills->first(); s && !bills->eof(); s = bills->next()) {
            const int32_t date = bills->asDate("DATE");
            if (date < criteria.from || date > to) continue;
            std::array<QString, 3> states;
            for (int n = 0; n < 3; ++n)
                states[size_t(n)] = QString::fromStdString(
                    bills->asString("INS" + std::to_string(n + 1) + "_STAT"));
            // States go in insurer order, with INS1_STAT at index 0.
            if (ClaimSelected(criteria, QString::fromStdString(bills->asString("EMPLOYEE")), states))
                found.emplace_back(date, int(bills->asNumber("INVOICE")));
        }
        // Tuples compare date first, then invoice number.
        std::sort(found.begin(), found.end());
        return found;
    }

    // SelectClaims narrows a fresh cursor, which is read in its own order without sorting, so
    // equality with scan also checks that the list runs by date, then number.
    static std::vector<Bill> selected(const ClaimCriteria& criteria) {
        auto bills = open();
        EXPECT_TRUE(SelectClaims(*bills, criteria).ok());
        std::vector<Bill> found;
        // The isEmpty test stops at once when the selection holds no bill.
        for (db::Status s = bills->first(); s && !bills->eof() && !bills->isEmpty(); s = bills->next())
            found.emplace_back(bills->asDate("DATE"), int(bills->asNumber("INVOICE")));
        return found;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite.
    static QTemporaryDir* s_dir;
};

QTemporaryDir* ClaimsSelection::s_dir = nullptr;

TEST_F(ClaimsSelection, ListsExactlyTheBillsAScanSelects) {
    // The sample's bills fall in the months before today; these dates cut through them.
    auto bills = open();
    // A first of 0 marks that no date has been seen yet.
    int32_t first = 0, last = 0;
    for (db::Status s = bills->first(); s && !bills->eof(); s = bills->next()) {
        const int32_t d = bills->asDate("DATE");
        if (first == 0 || d < first) first = d;
        last = std::max(last, d);
    }
    // For bills from day 100 to day 161, middle is 100 + 61 / 2 = 130.
    const int32_t middle = first + (last - first) / 2;
    // Default criteria, open-ended and one-day ranges, a range after the last bill, padded and
    // differently cased providers, an unknown provider, a state on each insurer alone, and mixed
    // cases; both sides share ClaimSelected, so any case SelectClaims decides differently shows.
    const ClaimCriteria cases[] = {
        {},
        {first, 0, "", {' ', ' ', ' '}},
        {0, middle, "", {' ', ' ', ' '}},
        {middle, middle + 20, "", {' ', ' ', ' '}},
        {middle, middle, "", {' ', ' ', ' '}},
        {last + 1, 0, "", {' ', ' ', ' '}},
        {0, 0, " dradams ", {' ', ' ', ' '}},
        {0, 0, "HYGCOLE", {' ', ' ', ' '}},
        {0, 0, "NOBODY", {' ', ' ', ' '}},
        {0, 0, "", {'S', ' ', ' '}},
        {0, 0, "", {' ', 'S', ' '}},
        {0, 0, "", {' ', ' ', 'D'}},
        {0, 0, "DRBAKER", {'P', 'H', ' '}},
        {first, middle, "dradams", {' ', 'R', 'P'}},
    };
    for (const ClaimCriteria& c : cases) {
        const std::vector<Bill> expected = scan(c);
        EXPECT_EQ(selected(c), expected)
            << c.from << "-" << c.to << " '" << c.provider.toStdString() << "' "
            << std::string(c.states.begin(), c.states.end());
    }
    // Default criteria must list every bill, counted here on the cursor opened at the start.
    int all = 0;
    for (db::Status s = bills->first(); s && !bills->eof(); s = bills->next()) ++all;
    EXPECT_EQ(selected({}).size(), size_t(all));
    // These two keep the comparisons from passing only because both sides are empty.
    EXPECT_FALSE(scan({0, 0, "dradams", {' ', ' ', ' '}}).empty());
    EXPECT_FALSE(scan({0, 0, "", {' ', 'S', ' '}}).empty());
}

}  // namespace
}  // namespace tolvenix::test
