// The billing lock between two programs: the holder is named, no bill is made while it holds.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "bill_session_fixture.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ledger/billing_lock.h"

namespace tolvenix::test {
namespace {

// Another program that takes the billing lock as bill entry does and keeps it until told to
// end; it answers through a pipe once it holds the lock. It is the helper program
// other-bill-entry (other_bill_entry.cpp), so that it opens the files itself.
class OtherBillEntry {
public:
    // `job` "lock" takes the billing lock in `path`; "charge" adds 5.00 to the charges of the
    // patient SMITH2 in the patient table `path`.
    explicit OtherBillEntry(const QString& path, const char* job = "lock") {
        EXPECT_EQ(::pipe(m_toChild), 0);
        EXPECT_EQ(::pipe(m_toParent), 0);
        const QByteArray file = path.toLocal8Bit();
        const std::string in = std::to_string(m_toChild[0]), out = std::to_string(m_toParent[1]);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only its own ends stay open, so that it sees the end of its input.
            ::close(m_toChild[1]);
            ::close(m_toParent[0]);
            ::execl(TOLVENIX_OTHER_BILL_ENTRY, "other-bill-entry", job, file.constData(),
                    in.c_str(), out.c_str(), static_cast<char*>(nullptr));
            ::_exit(1);
        }
        // Only the child's ends stay open, so that its death ends the wait for its answer.
        ::close(m_toChild[0]);
        ::close(m_toParent[1]);
        m_toChild[0] = m_toParent[1] = -1;
        char answer = 0;
        EXPECT_EQ(::read(m_toParent[0], &answer, 1), 1);
        m_holding = answer == 'k';
    }
    ~OtherBillEntry() {
        const char quit = 'Q';
        (void)::write(m_toChild[1], &quit, 1);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]})
            if (fd >= 0) ::close(fd);
    }
    bool holding() const { return m_holding; }

private:
    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_holding = false;
};

class BillingLockTest : public ::testing::Test, public BillPractice {};

TEST_F(BillingLockTest, AHeldLockNamesItsHolderAfterEightTriesAndMakesNoBill) {
    const QString locks = QString::fromStdString(practice.path(TableNo::MultiUserLocks));
    int waits = 0;
    int waited = 0;
    {
        auto other = std::make_unique<OtherBillEntry>(locks);
        ASSERT_TRUE(other->holding());
        for (const QString& typed : {QString(), QStringLiteral("50")}) {
            SCOPED_TRACE(typed.toStdString());
            messages.clear();
            waits = waited = 0;
            BillSession s(practice.files, false, [&](int ms) {
                ++waits;
                waited += ms;
            });
            HeaderField focus = HeaderField::None;
            BillHeader header{"SMITH1", typed, QDate(2024, 3, 4), "DDS"};
            EXPECT_FALSE(s.Open(header, &focus));
            ASSERT_FALSE(messages.shown().isEmpty());
            EXPECT_TRUE(messages.shown()[0].text.startsWith(BillText::kBillingLocked +
                                                            "FRONTDESK on "))
                << messages.shown()[0].text.toStdString();
            EXPECT_EQ(waits, 8);
            EXPECT_EQ(waited, 8000) << "about eight seconds";
            EXPECT_EQ(focus, HeaderField::Bill);
            EXPECT_EQ(rows(TableNo::Invoice), 0);
        }
    }
    // The other program ended: its lock went with it.
    auto s = session();
    ASSERT_TRUE(open(*s, "SMITH1"));
    EXPECT_EQ(s->billNumber(), 1);
    EXPECT_FALSE(QFile::exists(BillingLock::HolderFile(locks))) << "released after the opening";
    ASSERT_TRUE(s->Close());
}

TEST_F(BillingLockTest, ABlankNumberWithoutTheLockReportsTheMissingNumber) {
    const QString locks = QString::fromStdString(practice.path(TableNo::MultiUserLocks));
    OtherBillEntry other(locks);
    ASSERT_TRUE(other.holding());
    BillSession s(practice.files, false, [](int) {});
    BillHeader header{"SMITH1", "", QDate(2024, 3, 4), "DDS"};
    EXPECT_FALSE(s.Open(header));
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].text, BillText::kMissingInvoiceNumber);
}

TEST_F(BillingLockTest, ChargesAnotherWorkstationAddsWhileABillIsOpenStay) {
    auto s = session();
    ASSERT_TRUE(open(*s, "SMITH2"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "30"}}));
    {
        OtherBillEntry other(QString::fromStdString(practice.path(TableNo::Patient)), "charge");
        ASSERT_TRUE(other.holding()) << "the patient's row is not held by the bill";
    }
    ASSERT_TRUE(s->Close());
    EXPECT_EQ(patient("SMITH2", "CHARGES"), "35.00");
    EXPECT_EQ(patient("SMITH2", "BALANCE"), "35.00");
    EXPECT_EQ(patient("SMITH1", "FAMILY_FEE"), "30.00");
}

}  // namespace
}  // namespace tolvenix::test
