// The export and import dialogs, and the fee adjustment's export and import of its rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "backup/exchange/export_file.h"
#include "backup/exchange/export_target.h"
#include "backup/exchange_practice.h"
#include "backup/ui/exchange/exchange_commands.h"
#include "backup/ui/exchange/export_form.h"
#include "backup/ui/exchange/import_form.h"
#include "billing/billing_practice.h"
#include "billing/ui/fees/fee_adjust_form.h"
#include "core/ui/kit/help_context.h"
#include "core/test_app.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::test {
namespace {

// Tests reach the practice, the scripted messages and the data folder through ExchangeTest; this
// fixture only adds the application that every dialog and widget below needs.
class ExchangeForms : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        EnsureTestApplication();
    }
};

// The main window's two items ask right 44, then show their dialog modally.
TEST_F(ExchangeForms, MenuItemsAskTheirRightAndShowTheirDialog) {
    QList<int> asked;
    bool granted = false;
    ui::MainFormSeams seams;
    // Each right asked is recorded and answered with `granted`, so one loop can run every command
    // first refused and then allowed.
    seams.hasPasswordClearance = [&](int right) {
        asked << right;
        return granted;
    };
    ui::TMainForm main(seams);
    ui::InstallExchangeCommands(main, m_practice.files);
    for (ui::Command command : {ui::Command::ExportData, ui::Command::ImportData}) {
        ASSERT_TRUE(main.menuAction(command)->isEnabled());
        granted = false;
        main.runCommand(command);
        // Refused, the command shows only this message; the modal hook below is set only after it,
        // so no dialog is expected here.
        EXPECT_EQ(m_messages.lastText(), "Password clearance does not allow access to this feature.");
        granted = true;
        QString shown;
        int help = -1;
        // Checks inside run against the live dialog while it is modal; `shown` and `help` carry
        // what it had out to the assertions after `runCommand` returns.
        onNextModal<ui::ExchangeDialog>([&shown, &help](ui::ExchangeDialog* dialog) {
            shown = dialog->windowTitle();
            help = ui::HelpContextOf(dialog->EditText);  // what F1 in its field shows
            EXPECT_TRUE(dialog->ComboBoxFile->isVisibleTo(dialog));
        });
        main.runCommand(command);
        EXPECT_EQ(shown, command == ui::Command::ExportData ? "Export Data Files"
                                                            : "Import Data Files");
        EXPECT_EQ(help, command == ui::Command::ExportData ? ui::kExportHelpContext
                                                           : ui::kImportHelpContext);
    }
    // Two commands, each run once refused and once granted, gives four asks, all for right 44.
    EXPECT_EQ(asked, (QList<int>{44, 44, 44, 44}));
}

TEST_F(ExchangeForms, ExportsTheChosenTableAndLeavesItAsItWasFound) {
    ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}, {"DESC", "Std"}}).ok());
    // The table is closed before the run so the last check can show the export leaves it closed,
    // as it found it.
    m_practice.files.closeTable(TableNo::FeeSchedule);
    ui::TExportForm form(m_practice.files);
    EXPECT_EQ(form.windowTitle(), "Export Data Files");
    EXPECT_EQ(form.ComboBoxFile->count(), 11);
    form.ComboBoxFile->setCurrentText(QStringLiteral("Fee Schedule"));
    form.EditText->setText(QStringLiteral("SCHED.TXT"));
    form.OKClick();
    EXPECT_EQ(form.ResultCode(), ui::ResultDialog::kAccept);
    // The export writes a header of field names, then each row with text quoted and every line
    // ended by CR LF.
    EXPECT_EQ(read("SCHED.TXT"), QByteArray("FEE_CODE,DESC\r\n\"0\",\"Std\"\r\n"));
    // The end of the run says how many rows went to which file.
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, MessageKind::Information);
    EXPECT_EQ(m_messages.lastText(),
              "1 row was exported to " + m_folder.filePath("SCHED.TXT") + ".");
    EXPECT_FALSE(m_practice.files.isOpen(TableNo::FeeSchedule));
}

TEST_F(ExchangeForms, AFailedExportIsReportedAndTheDialogStays) {
    ui::TExportForm form(m_practice.files);
    form.ComboBoxFile->setCurrentText(QStringLiteral("Task"));
    // Writing into a folder that does not exist fails; result 0 means the dialog did not accept
    // and stays open for another try.
    form.EditText->setText(m_folder.filePath("missing/TASK.TXT"));
    form.OKClick();
    EXPECT_EQ(form.ResultCode(), 0);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.lastText().contains("missing/TASK.TXT"));
}

// A practice's file is refused with the reason; an ordinary file is replaced only on Yes; the
// dialog stays open until an export is written.
TEST_F(ExchangeForms, ExportRefusesPracticeFilesAndAsksBeforeReplacing) {
    write("DEMO04.dbf", "table");
    write("OLD.TXT", "old");
    ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
    ui::TExportForm form(m_practice.files);
    form.ComboBoxFile->setCurrentText(QStringLiteral("Fee Schedule"));
    // The typed name differs from the file on disk only in case and is still refused, with the
    // message quoting the name as typed.
    form.EditText->setText(QStringLiteral("demo04.DBF"));
    form.OKClick();
    EXPECT_EQ(form.ResultCode(), 0);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().last().kind, MessageKind::Error);
    EXPECT_EQ(m_messages.lastText(), kExportPracticeFileMessage.arg("demo04.DBF"));
    EXPECT_EQ(read("DEMO04.dbf"), "table");
    // Only the two files written above remain: the refused export created nothing.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 2);

    form.EditText->setText(QStringLiteral("OLD.TXT"));
    // The answer is queued before the click, so the replace question gets No, the old bytes stay
    // and the dialog stays open.
    m_messages.answer(MessageAnswer::No);
    form.OKClick();
    EXPECT_EQ(form.ResultCode(), 0);
    EXPECT_EQ(m_messages.shown().last().kind, MessageKind::Confirmation);
    EXPECT_EQ(m_messages.lastText(), kExportReplaceQuestion.arg("OLD.TXT"));
    EXPECT_EQ(read("OLD.TXT"), "old");

    m_messages.answer(MessageAnswer::Yes);
    form.OKClick();
    EXPECT_EQ(form.ResultCode(), ui::ResultDialog::kAccept);
    // On Yes the file is replaced; the empty DESC is still written as a quoted empty string.
    EXPECT_EQ(read("OLD.TXT"), QByteArray("FEE_CODE,DESC\r\n\"0\",\"\"\r\n"));
}

TEST_F(ExchangeForms, AMissingImportFileIsTold) {
    ui::TImportForm form(m_practice.files);
    form.ComboBoxFile->setCurrentText(QStringLiteral("Task"));
    form.EditText->setText(QStringLiteral("NOPE.TXT"));
    form.OKClick();
    // The missing-file message names the file by its full path in the folder, not as typed.
    EXPECT_EQ(m_messages.lastText(), kImportFileMissingMessage.arg(m_folder.filePath("NOPE.TXT")));
}

TEST_F(ExchangeForms, ImportsIntoTheChosenTableAndReportsAStop) {
    write("TASKS.TXT", "TASK,MASTER\r\nFirst,1\r\nSecond,x\r\n");
    ui::TImportForm form(m_practice.files);
    EXPECT_EQ(form.windowTitle(), "Import Data Files");
    form.ComboBoxFile->setCurrentText(QStringLiteral("Task"));
    form.EditText->setText(QStringLiteral("TASKS.TXT"));
    form.OKClick();
    EXPECT_EQ(m_messages.lastText(),
              "Line 3, field MASTER: 'x' is not a valid integer value" + kImportNothingDone);
    EXPECT_EQ(rows(TableNo::Task), 0);
    EXPECT_TRUE(m_practice.files.isOpen(TableNo::Task));
    // The line label holds the line the run stopped at, 3, but stays hidden after the run.
    EXPECT_EQ(form.LabelLine->text(), "3");
    EXPECT_FALSE(form.LabelLine->isVisibleTo(&form));
}

// The fee adjustment writes its shown rows with the code descriptions, and its import updates
// the rows of codes and schedules already on file instead of adding second ones.
TEST_F(ExchangeForms, FeeAdjustmentExportsShownRowsAndImportUpdatesMatchedRows) {
    for (const char* schedule : {"0", "PPO"})
        ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", schedule}}).ok());
    db::Cursor& codes = m_practice[TableNo::Code];
    ASSERT_TRUE(addRow(codes, {{"CODE", "D1110"}, {"DESC", "Cleaning"}, {"CODE_TYPE", "CH"},
                               {"FEE", "80"}})
                    .ok());
    ASSERT_TRUE(addRow(codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}}).ok());

    ui::LinkExchangeWindows();
    ui::TFeeAdjustForm form(m_practice.files);
    ASSERT_TRUE(form.FormSetup());
    form.EditSchedule->setText(QStringLiteral("PPO"));
    // Emitting the signal applies schedule PPO as though the user had left the field.
    emit form.EditSchedule->editingFinished();

    onNextModal<ui::TExportForm>([](ui::TExportForm* dialog) {
        // Opened from the fee adjustment, the export dialog hides the table choice and its label;
        // only the file name is typed.
        EXPECT_FALSE(dialog->ComboBoxFile->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->LabelFile->isVisibleTo(dialog));
        dialog->EditText->setText(QStringLiteral("PPO.TXT"));
        dialog->OKClick();
    });
    form.BitBtnExport->click();
    const QList<QByteArray> lines = read("PPO.TXT").split('\n');
    ASSERT_EQ(lines.size(), 3);  // the header, the procedure's row, nothing after the last CR LF
    EXPECT_TRUE(lines[0].endsWith(",SAVE_FEE,SAVE_WO,DESCRIPTION\r"));
    // Only D1110 is written: the PAY code is not among the shown rows. The amount 80 goes out
    // unquoted, as a number.
    EXPECT_TRUE(lines[1].startsWith("\"D1110\",\"PPO\",80,"));
    EXPECT_TRUE(lines[1].endsWith(",\"Cleaning\"\r"));
    EXPECT_EQ(m_messages.lastText(), ExportDoneText(1, m_folder.filePath("PPO.TXT")));
    m_messages.clear();

    // D1110 and PAY under PPO match rows already on file; D3000 is new. The done message still
    // counts all three rows.
    write("NEW.TXT",
          "BILL_CODE,FEE_CODE,AMOUNT,DESCRIPTION\r\n"
          "D1110,PPO,95,Cleaning\r\n"
          "PAY,PPO,1,Payment\r\n"
          "D3000,PPO,40,New\r\n");
    onNextModal<ui::TImportForm>([](ui::TImportForm* dialog) {
        EXPECT_FALSE(dialog->ComboBoxFile->isVisibleTo(dialog));
        dialog->EditText->setText(QStringLiteral("NEW.TXT"));
        dialog->OKClick();
    });
    form.BitBtnImport->click();
    // The end of the run says how many rows went in (the two matched rows are updated).
    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_messages.shown().first().kind, MessageKind::Information);
    EXPECT_EQ(m_messages.lastText(), ImportDoneText(3, m_folder.filePath("NEW.TXT")));
    form.close();

    // Each code and schedule pair has one row, so matched rows were updated rather than added
    // again.
    EXPECT_EQ(FeeRows(m_practice, "D1110", "PPO"), 1);
    EXPECT_EQ(FeeRows(m_practice, "PAY", "PPO"), 1);  // a row the grid hides is matched too
    EXPECT_EQ(FeeRows(m_practice, "D3000", "PPO"), 1);
    auto fees = OwnCursor(m_practice, TableNo::FeeDetail);
    ASSERT_TRUE(FeeRow(*fees, "D1110", "PPO"));
    EXPECT_DOUBLE_EQ(fees->asNumber("AMOUNT"), 95);
    // The D1110 row under schedule 0 keeps its 80: the import changes only the schedule named in
    // each line.
    ASSERT_TRUE(FeeRow(*fees, "D1110", "0"));
    EXPECT_DOUBLE_EQ(fees->asNumber("AMOUNT"), 80);
    EXPECT_TRUE(m_practice.files.isOpen(TableNo::FeeDetail));
}

}  // namespace
}  // namespace tolvenix::test
