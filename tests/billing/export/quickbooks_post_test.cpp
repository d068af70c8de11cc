// The accounting-program posting: the file byte for byte, lines marked only after a complete
// write, and each line written once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "billing/export/iif_format.h"
#include "billing/export/quickbooks_post.h"
#include "core/damaged_number.h"
#include "core/rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// Each test starts with firm accounts, six codes and nine lines. One line was posted before and
// one is dated after the December 2003 range. The tests post them to a file in the temporary
// folder out.
class QuickBooksPosting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(addRow(practice[TableNo::Firm], {{"GL_AR", "1200"},
                                                     {"GL_INCOME", "4100"},
                                                     {"GL_BANK", "1000"},
                                                     {"INV_COST", "Average"}})
                        .ok());
        code({{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}, {"GL", "4000"}});
        code({{"CODE", "PAY"}, {"CODE_TYPE", "PP"}});
        code({{"CODE", "INSP"}, {"CODE_TYPE", "IP"}});
        code({{"CODE", "ADJ"}, {"CODE_TYPE", "CA"}});
        // An inventory code with both accounts and two costs; the damaged-number test breaks its
        // AVG_COST.
        code({{"CODE", "STOCK"},
              {"CODE_TYPE", "CH"},
              {"INVENTORY", "T"},
              {"GL_INV", "1300"},
              {"GL_COGS", "5000"},
              {"AVG_COST", "2.50"},
              {"STD_COST", "2.00"}});
        // An inventory code with no GL_COGS account.
        code({{"CODE", "NOCOGS"},
              {"CODE_TYPE", "CH"},
              {"INVENTORY", "T"},
              {"GL_INV", "1300"},
              {"AVG_COST", "1"}});
        // Seven of these lines are unposted and dated in December 2003. Together with the line
        // posted before, a full posting leaves eight marked.
        line("12/15/2003", "SMITH", "7", "DDS", "EXAM", "1", "85");
        line("12/16/2003", "SMITH", "7", "DDS", "PAY", "1", "-20");
        // The employee holds a tab, the kind of character iif::Field turns into a space.
        line("12/16/2003", "TAB", "8", "DR\tX", "INSP", "1", "-50");
        line("12/17/2003", "SMITH", "7", "DDS", "STOCK", "3", "15");
        // A zero amount on a CA code still counts among the seven written.
        line("12/17/2003", "ZERO", "9", "DDS", "ADJ", "1", "0");
        line("12/18/2003", "SMITH", "7", "DDS", "NOCOGS", "1", "4");
        line("12/18/2003", "SMITH", "7", "DDS", "EXAM", "1", "85", true);  // posted before
        line("1/2/2004", "SMITH", "7", "DDS", "EXAM", "1", "85");          // after the range
        // The code OLDPP is not on file, so the type PP is given on the line itself; the line is
        // still among the seven written.
        line("12/19/2003", "GONE", "10", "DDS", "OLDPP", "1", "-10", false, "PP");
    }
    void code(const Values& values) { ASSERT_TRUE(addRow(practice[TableNo::Code], values).ok()); }
    void line(const char* date, const char* client, const char* invoice, const char* employee,
              const char* code, const char* units, const char* extended, bool posted = false,
              const char* type = "") {
        ASSERT_TRUE(addRow(practice[TableNo::Tran], {{"DATE", date},
                                                     {"CLIENT", client},
                                                     {"INVOICE", invoice},
                                                     {"EMPLOYEE", employee},
                                                     {"CODE", code},
                                                     {"CODE_TYPE", type},
                                                     {"UNITS", units},
                                                     {"EXTENDED", extended},
                                                     {"POSTED", posted ? "T" : "F"}})
                        .ok());
    }
    // The stored accounts, all of December 2003 and the output path.
    QuickBooksInput input(const QString& file) {
        return {*LoadPostingAccounts(practice.files), QDate(2003, 12, 1), QDate(2003, 12, 31),
                file};
    }
    RunOutcome post(const QString& file) {
        RunProgress quiet;
        return QuickBooksPost(practice.files, quiet).Run(input(file));
    }
    // Counts the POSTED lines through a read-only cursor of its own on the file.
    int postedCount() {
        int n = 0;
        auto c = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next())
            n += (*c)->asBool("POSTED") ? 1 : 0;
        return n;
    }
    // A file that cannot be opened reads as the text <unreadable>, which neither the golden file
    // nor the header equals.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    PracticeFiles practice{TableNo::Firm, TableNo::Code, TableNo::Tran};
    db::testing::TempDir out;
};

TEST_F(QuickBooksPosting, FileMatchesTheGoldenFileAndLinesAreWrittenOnce) {
    const QString file = QString::fromStdString(out.path("20031231.IIF"));
    const RunOutcome first = post(file);
    ASSERT_EQ(first.kind, RunOutcome::Kind::Done) << first.message.toStdString();
    // 7 is the unposted lines dated 12/1/2003 to 12/31/2003; the line posted before and the
    // 1/2/2004 line are left out.
    EXPECT_EQ(first.written, 7);
    EXPECT_EQ(contents(file), contents(QStringLiteral(TOLVENIX_SOURCE_DIR
                                                      "/tests/billing/export/posting_golden.iif")));
    // 8 is those 7 plus the line posted before; the 2004 line stays unmarked.
    EXPECT_EQ(postedCount(), 8);

    const RunOutcome second = post(file);
    EXPECT_EQ(second.written, 0);
    // The second run finds every line in range marked, and the file ends up holding only the
    // header.
    EXPECT_EQ(contents(file), iif::Header().toLatin1());
}

TEST_F(QuickBooksPosting, AFailedWriteMarksNothing) {
    // /dev/full fails on write and the missing folder fails on open; after each, only the line
    // posted before may be marked.
    for (const QString& bad :
         {QStringLiteral("/dev/full"), QString::fromStdString(out.path("missing/dir/x.IIF"))}) {
        const RunOutcome outcome = post(bad);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Failed) << bad.toStdString();
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(postedCount(), 1) << bad.toStdString();
    }
    // Everything is still there for the next posting.
    EXPECT_EQ(post(QString::fromStdString(out.path("again.IIF"))).written, 7);
}

// A cost or count the posting reads whose bytes are not a number stops it with the table and
// field named: no file is written and no line is marked, never a cost of goods of 0.
TEST_F(QuickBooksPosting, AStoredNumberThatIsNoNumberWritesNoFile) {
    // One case per table: the code's AVG_COST and the STOCK line's UNITS.
    const struct {
        int table;
        const char* field;
    } cases[] = {{TableNo::Code, "AVG_COST"}, {TableNo::Tran, "UNITS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Breaks the stored bytes of the field on the row whose CODE is STOCK, in the code file or
        // in the line file.
        DamageNumber(practice.path(c.table), "CODE", "STOCK", c.field);
        const QString file = QString::fromStdString(out.path(std::string(c.field) + ".IIF"));
        const RunOutcome outcome = post(file);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Failed);
        EXPECT_TRUE(outcome.message.contains("does not hold a number") &&
                    outcome.message.contains(c.field))
            << outcome.message.toStdString();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(postedCount(), 1);
        // The sound value again: the next posting goes through.
        auto row = db::Cursor::open(practice.path(c.table), db::AccessMode::Shared);
        ASSERT_TRUE(row.ok());
        ASSERT_TRUE(moveTo(**row, "CODE", "STOCK"));
        ASSERT_TRUE((*row)->edit().ok());
        // Puts back the values SetUp wrote, 2.50 and 3, so the next case has only its own field
        // damaged.
        ASSERT_TRUE(setValues(**row, {{c.field, c.table == TableNo::Code ? "2.50" : "3"}}).ok());
        ASSERT_TRUE((*row)->post().ok());
    }
    // With both fields sound again, all seven lines post.
    EXPECT_EQ(post(QString::fromStdString(out.path("sound.IIF"))).written, 7);
}

TEST_F(QuickBooksPosting, AnEmptyStartDatePostsEverythingUpToTheEndDate) {
    QuickBooksInput in = input(QString::fromStdString(out.path("all.IIF")));
    // With both dates null the range is open at both ends: 8 is the seven December lines plus the
    // 1/2/2004 line, while the line posted before stays out.
    in.from = QDate();
    in.to = QDate();
    RunProgress quiet;
    EXPECT_EQ(QuickBooksPost(practice.files, quiet).Run(in).written, 8);
}

TEST(IifFormat, AmountsFieldsAndNames) {
    // Negative zero, and amounts that round to zero, print with no sign.
    EXPECT_EQ(iif::Amount(-0.0), "0.00");
    EXPECT_EQ(iif::Amount(-0.004), "0.00");
    EXPECT_EQ(iif::Amount(-20), "-20.00");
    // The double nearest 1.005 lies just below it, so it rounds down to 1.00.
    EXPECT_EQ(iif::Amount(1.005), "1.00");
    // Tab, carriage return and line feed each become one space, hence the two spaces between b and
    // c.
    EXPECT_EQ(iif::Field("a\tb\r\nc"), "a b  c");
    // The name is the date as year, month and day with leading zeros, then .IIF.
    EXPECT_EQ(iif::DefaultFileName(QDate(2026, 1, 5)), "20260105.IIF");
}

TEST_F(QuickBooksPosting, AccountsAreStoredAsTyped) {
    // Account text is kept as typed, inner space included, in the order receivable, income, bank.
    StorePostingAccounts(practice.files, {"1201 AR", "4101", "1001"});
    const PostingAccounts back = *LoadPostingAccounts(practice.files);
    EXPECT_EQ(back.receivable, "1201 AR");
    EXPECT_EQ(back.income, "4101");
    EXPECT_EQ(back.bank, "1001");
}

}  // namespace
}  // namespace tolvenix::test
