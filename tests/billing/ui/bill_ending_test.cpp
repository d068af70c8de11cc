// The roads that end the billing window's bill besides its own close: the switch between
// Transaction Entry and Estimates, the program's exit and Open Practice, and the program's end
// without the exit question (a failed sign-on after Log Off or the idle log-off, the end of the
// loop). Each either closes the bill with its totals or is refused with the bill left open; the
// program's end is never refused.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <functional>

#include "billing_main_window.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "core/security/rights_logon.h"
#include "core/shell/clock.h"
#include "core/shell/program_end.h"
#include "core/test_app.h"
#include "core/ui/security/logon_form.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

class BillEnding : public BillingMainWindow {
protected:
    QAbstractItemModel* grid() { return form->DBGrid1->model(); }
    // A bill (or estimate) of SMITH1 with a stored EXAM of 55.00 and, on a new line, the code
    // NOPE, which the rules refuse.
    void openWithRefusedLine() {
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Code), "EXAM"));
        ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Amount), "55"));
        ASSERT_TRUE(form->session()->PostLine());
        ASSERT_TRUE(form->session()->NewLine());
        ASSERT_TRUE(form->session()->lines().setString("CODE", "NOPE").ok());
    }
    // Runs the program's loop from `step` until the program ends; its status. A program still
    // running after ten seconds fails the test and is ended.
    int runProgram(std::function<void()> step) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            QCoreApplication::exit(3);
        });
        limit.start(10000);
        QTimer::singleShot(0, main.get(), std::move(step));
        return QApplication::exec();
    }
};

// The switch to the other mode closes the bill as New does: a line the rules refuse keeps the
// window on the bill in its mode, with the line as typed; once the line is right the switch
// closes the bill with its totals. The same holds from Estimates back to Transaction Entry.
TEST_F(BillEnding, TheSwitchToTheOtherModeClosesTheBillOrIsRefused) {
    struct Road {
        bool estimate;
        ui::Command other;
        const char* caption;
    };
    for (const Road road : {Road{false, ui::Command::Estimates, "Patient Billing"},
                            Road{true, ui::Command::TransactionEntry, "Patient Estimate"}}) {
        SCOPED_TRACE(road.caption);
        if (road.estimate) main->runCommand(ui::Command::Estimates);
        ASSERT_EQ(form->EstimateMode, road.estimate);
        ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
        const QString number = form->MaskEditBill->text();
        messages.clear();

        main->runCommand(road.other);
        EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
        EXPECT_EQ(form->EstimateMode, road.estimate);
        EXPECT_EQ(form->windowTitle(), road.caption);
        ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
        EXPECT_EQ(form->session()->lines().asString("CODE"), "NOPE") << "the line as typed";

        ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
        main->runCommand(road.other);
        EXPECT_NE(form->EstimateMode, road.estimate);
        EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
        if (!road.estimate) {
            EXPECT_EQ(bill(number.toStdString(), "CHARGES"), "100.00");
            EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
        } else {
            EXPECT_EQ(read(TableNo::Estimate, "INVOICE", number.toStdString(), "CHARGES"),
                      "100.00");
        }
    }
}

// Leaving Estimates with done items not yet billed offers to bill them; Yes leaves the window
// on the bill made from them, which the switch keeps open.
TEST_F(BillEnding, TheSwitchFromEstimatesKeepsTheBillMadeFromItsDoneItems) {
    main->runCommand(ui::Command::Estimates);
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Amount), "50"));
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Done), "Yes"));
    ASSERT_TRUE(form->session()->PostLine());
    messages.answer(MessageAnswer::Yes);
    main->runCommand(ui::Command::TransactionEntry);
    EXPECT_EQ(messages.lastText(), ui::kBillEstimateQuestion);
    EXPECT_FALSE(form->EstimateMode);
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    ASSERT_FALSE(form->session()->estimateMode());
    EXPECT_EQ(form->windowTitle(), "Patient Billing");
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(bill("1", "CHARGES"), "50.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "50.00");
}

// The program's exit closes every window first: a bill with a refused line keeps the program
// running on it; once it is right, the exit writes the bill's totals.
TEST_F(BillEnding, TheExitClosesTheBillOrIsRefused) {
    ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
    messages.clear();
    EXPECT_FALSE(exitProgram());
    EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(form->session()->lines().asString("CODE"), "NOPE");

    ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
    EXPECT_TRUE(exitProgram());
    EXPECT_EQ(bill("1", "CHARGES"), "100.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
}

// Open Practice needs every window closed: with a bill open it says so and asks the exit
// question, whose Exit closes the bill as the exit does; a refused line keeps the program on
// it, and the practice is not opened.
TEST_F(BillEnding, OpenPracticeClosesTheBillOrIsRefused) {
    int opened = 0;
    main->setCommandHandler(ui::Command::OpenPractice, [&opened] { ++opened; });
    ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
    messages.clear();
    onNextModal<ui::TExitForm>([](ui::TExitForm* exit) { exit->BitBtnExit()->click(); });
    main->runCommand(ui::Command::OpenPractice);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text, ui::kCloseAllFormsMessage);
    EXPECT_EQ(messages.shown()[1].text, BillText::kInvalidBillingCode);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(form->session()->lines().asString("CODE"), "NOPE");

    ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
    onNextModal<ui::TExitForm>([](ui::TExitForm* exit) { exit->BitBtnExit()->click(); });
    main->runCommand(ui::Command::OpenPractice);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(bill("1", "CHARGES"), "100.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
}

// The program's end without the exit question: a sign-on after Log Off or after the idle
// log-off left with Cancel or with a third wrong password, or the loop ended otherwise (the end
// of main). The billing window is closed while the main window and the loop still stand: the
// program ends normally, and the bill keeps the totals of its stored lines. A line the rules
// refuse is told, left out and named; a right one is stored with the rest.
enum class Ask { LogOff, Idle, IdleOverADialog, None };
enum class Answer { Cancel, WrongPasswords };
struct EndRoad {
    const char* name;
    Ask ask;
    Answer answer;
    bool refused;  // the line being entered is one the rules refuse
};

class ProgramEnd : public BillEnding, public ::testing::WithParamInterface<EndRoad> {
protected:
    // The idle tick, once the About box is the modal window (looked for every 10 ms, `tries`
    // times at most; after that the tick comes anyway and the test says it missed the box).
    void tickOverTheBox(TestClock& clock, bool& overTheBox, int tries) {
        QTimer::singleShot(10, main.get(), [this, &clock, &overTheBox, tries] {
            overTheBox = qobject_cast<ui::TAboutForm*>(QApplication::activeModalWidget());
            if (!overTheBox && tries > 0) {
                tickOverTheBox(clock, overTheBox, tries - 1);
                return;
            }
            clock.advanceMs(61'000);
            main->LogOffTimerTimer();
        });
    }
};

TEST_P(ProgramEnd, ClosesTheBillWithItsStoredLines) {
    const EndRoad road = GetParam();
    ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
    if (!road.refused) {
        ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
    }
    TestClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    main->applyPracticeSettings({"", false, 1});
    main->recordActivity();
    messages.clear();

    if (road.ask != Ask::None)
        onNextModal<ui::TLogonForm>([answer = road.answer](ui::TLogonForm* signOn) {
            if (answer == Answer::Cancel) {
                signOn->BitBtnCancel->click();
                return;
            }
            for (int attempt = 0; attempt < 3 && signOn->isVisible(); ++attempt) {
                signOn->MaskEditCode->setText("DDS");
                signOn->MaskEditPassword->setText("WRONG");
                signOn->BitBtnOK->click();
            }
        });
    bool overTheBox = false;
    const int status = runProgram([this, &clock, &overTheBox, ask = road.ask] {
        switch (ask) {
            case Ask::LogOff:
                main->runCommand(ui::Command::LogOff);
                break;
            case Ask::Idle:
                clock.advanceMs(61'000);
                main->LogOffTimerTimer();
                break;
            case Ask::IdleOverADialog:
                // The tick comes while the About box is up: the box is left before the
                // windows close. It waits for the box, however long a busy machine takes to
                // show it.
                tickOverTheBox(clock, overTheBox, 200);
                main->runCommand(ui::Command::DisplayVersion);
                break;
            case Ask::None:
                QCoreApplication::exit(0);
                break;
        }
    });
    // A failed sign-on closed the window while the loop still ran; after any end main() closes
    // what is still open.
    if (road.ask != Ask::None) {
        EXPECT_FALSE(form->isVisible()) << "closed inside the loop";
    }
    main->closeForProgramEnd();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ProgramEndRequested());
    if (road.ask == Ask::IdleOverADialog) {
        EXPECT_TRUE(overTheBox) << "the tick came over the About box";
    }

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(bill("1", "CHARGES"), road.refused ? "55.00" : "100.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), road.refused ? "55.00" : "100.00");
    EXPECT_EQ(rows(TableNo::Tran), road.refused ? 1 : 2);
    QStringList told;
    for (const Message& m : messages.shown()) told << m.text;
    if (road.answer == Answer::WrongPasswords && road.ask != Ask::None) {
        EXPECT_EQ(told.count(QString::fromLatin1(kInvalidPasswordMessage)), 3);
    }
    const QString leftOut = ui::kLineLeftOutMessage.arg("bill", "1", "NOPE");
    if (road.refused) {
        EXPECT_TRUE(told.contains(BillText::kInvalidBillingCode)) << told.join('|').toStdString();
        EXPECT_EQ(told.last(), leftOut);
    } else {
        EXPECT_FALSE(told.contains(leftOut));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ProgramEnd,
    ::testing::Values(
        EndRoad{"LogOffCancelRefused", Ask::LogOff, Answer::Cancel, true},
        EndRoad{"LogOffCancelRight", Ask::LogOff, Answer::Cancel, false},
        EndRoad{"LogOffWrongPasswordsRefused", Ask::LogOff, Answer::WrongPasswords, true},
        EndRoad{"LogOffWrongPasswordsRight", Ask::LogOff, Answer::WrongPasswords, false},
        EndRoad{"IdleCancelRefused", Ask::Idle, Answer::Cancel, true},
        EndRoad{"IdleCancelRight", Ask::Idle, Answer::Cancel, false},
        EndRoad{"IdleWrongPasswordsRefused", Ask::Idle, Answer::WrongPasswords, true},
        EndRoad{"IdleWrongPasswordsRight", Ask::Idle, Answer::WrongPasswords, false},
        EndRoad{"IdleOverADialogCancelRefused", Ask::IdleOverADialog, Answer::Cancel, true},
        EndRoad{"LoopEndedRefused", Ask::None, Answer::Cancel, true},
        EndRoad{"LoopEndedRight", Ask::None, Answer::Cancel, false}),
    [](const ::testing::TestParamInfo<EndRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvenix::test
