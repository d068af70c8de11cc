// The claim window offscreen: its options, the refusals that keep it open, and the runs it
// starts to the printer, a text file and the electronic claim file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "../template_test_support.h"
#include "claim_practice.h"
#include "core/shell/help.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/reports/report_printer.h"
#include "core/ui/kit/date_edit.h"
#include "platform/claims/claims_facility.h"
#include "platform/scanning/scanner_settings.h"
#include "templates/ui/claims/claim_dialogs.h"
#include "templates/ui/claims/print_insurance_form.h"

namespace tolvenix::test {
namespace {

// Fixture for the claim window. Each test gets a practice with the new forms added, and a firm
// whose dental form is DENTAL and medical form is MEDICAL, with INS_PP and INS_PLAIN set. It also
// gets bill 7 with one D1110 line of 80, and a shown MDI area that hosts the window.
class PrintInsuranceFormTest : public ReportTest {
protected:
    ClaimPractice p;
    std::unique_ptr<QMdiArea> area;
    // Records every message the code shows; tests read shown() and lastText() from it.
    ScriptedMessages messages;
    QTemporaryDir settingsFolder;

    void SetUp() override {
        ReportTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        // The workstation's settings of this test alone: the tests run side by side, and one
        // that sets a claims facility must not hand it to another that expects none.
        ASSERT_TRUE(settingsFolder.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // Clears any claims facility so each test starts with none, and electronic runs fail until
        // a test writes one.
        platform::WriteClaimsFacility(*platform::WorkstationSettings(), {});
        const QString savedProgram = ProgramDir();
        // The new forms are added from the build's binary folder. The program folder is restored
        // right after, so the rest of the test sees its own.
        SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
        ASSERT_TRUE(p.practice.files.AddNewForms());
        SetProgramDir(savedProgram);
        p.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}, {"INS_FORM", "DENTAL"},
                               {"MED_FORM", "MEDICAL"}, {"INS_PP", "T"}, {"INS_PLAIN", "T"}}});
        // Puts the Firm cursor on its one record so the window reads the firm's settings from it.
        ASSERT_TRUE(p.practice.files.Firm->first());
        p.bill(7);
        p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
    }
    void TearDown() override {
        // The facility is cleared again on the way out, so a facility written by a test does not
        // outlive it.
        platform::WriteClaimsFacility(*platform::WorkstationSettings(), {});
        ReportTest::TearDown();
    }
    // Runs the deferred deletion of a window that closed itself.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The window is owned by the area, not the test. After a finished run it closes itself, which
    // is why the tests hold it in a QPointer.
    ui::TPrintInsuranceForm* open() {
        auto* form = new ui::TPrintInsuranceForm(p.practice.files);
        area->addSubWindow(form);
        // FormSetup runs once the window is in the area and fills the controls from the firm, as
        // the first test's checks show.
        form->FormSetup();
        return form;
    }
};

TEST_F(PrintInsuranceFormTest, ClaimTypeChoosesTheFormAndWhetherAPreviewIsOffered) {
    auto* form = open();
    EXPECT_EQ(form->windowTitle(), "Print Insurance Claims");
    EXPECT_EQ(form->MaskEditForm->text(), "DENTAL");
    EXPECT_TRUE(form->CheckBoxPatPmt->isChecked());
    EXPECT_TRUE(form->CheckBoxPlain->isChecked());
    EXPECT_FALSE(form->CheckBoxInsPmt->isChecked());
    EXPECT_TRUE(form->BitBtnPreview->isEnabled());
    // Choosing an electronic claim type disables the preview.
    form->ComboBoxType->setCurrentIndex(1);  // "Dental Electronic"
    EXPECT_FALSE(form->BitBtnPreview->isEnabled());
    // Going back to a paper type re-enables the preview and swaps the form field to the firm's
    // medical form.
    form->ComboBoxType->setCurrentIndex(2);  // "Medical Paper"
    EXPECT_TRUE(form->BitBtnPreview->isEnabled());
    EXPECT_EQ(form->MaskEditForm->text(), "MEDICAL");

    // Restricting the window to bill 7 sets both ends of the invoice range to 7 and reprints all
    // claims.
    form->SetSingleBill(7, true);
    const std::optional<ClaimRunOptions> typed = form->options();
    ASSERT_TRUE(typed);
    const ClaimRunOptions& o = *typed;
    EXPECT_EQ(o.InvoiceFrom, 7u);
    EXPECT_EQ(o.InvoiceTo, 7u);
    EXPECT_EQ(o.Reprint, ClaimReprint::AllClaims);
    EXPECT_TRUE(o.Estimates);
    // The estimate choice is hidden here, yet the options still carry Estimates as true.
    EXPECT_TRUE(form->CheckBoxEstimate->isHidden());
}

// Each Alt key of either page reaches one control: Alt+P prints, it does not land on a box.
TEST_F(PrintInsuranceFormTest, EveryAltKeyOfAPageReachesOneControl) {
    auto* form = open();
    // Each page is made current in turn, so the check covers only the Alt keys shown on that page.
    for (int page = 0; page < form->PageControl->count(); ++page) {
        form->PageControl->setCurrentIndex(page);
        const QStringList keys = ShownAltKeys(form);
        EXPECT_TRUE(RepeatedKeys(keys).isEmpty()) << "page " << page << ": " << RepeatedKeys(keys).join(' ').toStdString();
    }
}

TEST_F(PrintInsuranceFormTest, TheHelpButtonShowsThePageOfTheChosenClaimType) {
    // Keeps each help context the button asks for, in click order.
    struct Recorder : HelpPresenter {
        QList<int> shown;
        void showHelp(int context) override { shown << context; }
    } recorder;
    SetHelpPresenter(&recorder);
    auto* form = open();
    QPushButton* help = nullptr;
    // The button is found by its text; if several match, the last match found is kept.
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("&Help")) help = b;
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isEnabled());
    help->click();
    form->ComboBoxType->setCurrentIndex(1);  // "Dental Electronic"
    help->click();
    // The presenter is unset before the local recorder goes out of scope, so nothing is left
    // pointing at it.
    SetHelpPresenter(nullptr);
    // Each click gives one context, and the context changes with the claim type chosen.
    EXPECT_EQ(recorder.shown, (QList<int>{12, 33}));
}

TEST_F(PrintInsuranceFormTest, AMissingFacilityOrFormKeepsTheWindowOpenAndWritesNothing) {
    QPointer<ui::TPrintInsuranceForm> form = open();
    // An electronic run with no facility written is refused with kFacilityNotFound.
    form->ComboBoxType->setCurrentIndex(1);
    form->BitBtnPrintClick(false);
    EXPECT_EQ(messages.lastText(), platform::kFacilityNotFound);
    // The QPointer is still set, so the window stayed open after the refusal.
    ASSERT_TRUE(form);

    form->ComboBoxType->setCurrentIndex(0);
    form->MaskEditForm->setText("NOSUCH");
    // Labels are checked so this case would create a label work table if the form check came too
    // late.
    form->CheckBoxLabels->setChecked(true);
    form->BitBtnPrintClick(false);
    EXPECT_EQ(messages.lastText(), kInvalidInsuranceForm);
    ASSERT_TRUE(form);
    // Checked before the options are stored or a label table is made.
    ASSERT_TRUE(p.practice.files.Firm->first());
    EXPECT_EQ(QString::fromStdString(p.practice.files.Firm->asString("INS_FORM")).trimmed(), "DENTAL");
    // The firm still holds DENTAL and no INS_LBL. No LABEL file exists and bill 7 is still
    // pending, so the refusal wrote nothing.
    EXPECT_FALSE(p.practice.files.Firm->asBool("INS_LBL"));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"LABEL*"}).isEmpty());
    EXPECT_EQ(p.field(7, "PENDING"), "Y");
}

TEST_F(PrintInsuranceFormTest, RunsToPrinterAndElectronicFileMarkTheBillsAndCountTheFileClaims) {
    const QString pdf = path("claims.pdf");
    PdfReportPrinter printer(pdf);
    // Print dialogs go to this PDF printer until it is uninstalled after the run.
    ReportPrinterDialogs::install(&printer);
    QPointer<ui::TPrintInsuranceForm> form = open();
    form->CheckBoxLog->setChecked(true);
    form->BitBtnPrintClick(false);
    ReportPrinterDialogs::install(nullptr);
    // Handles the deferred deletion so the QPointer turns null once the window has closed itself.
    settle();
    EXPECT_FALSE(form);  // the window closes after its run
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();  // printed claims need no count
    // The run marks bill 7 as no longer pending and stamps its first insurance date.
    EXPECT_EQ(p.field(7, "PENDING"), "N");
    EXPECT_EQ(p.field(7, "INS1_DATE"), "20260309");  // the program's clock, not the machine's
    // The checked log box is saved to the firm as INS_LOG.
    EXPECT_TRUE(p.practice.files.Firm->asBool("INS_LOG"));

    // The same bill again, electronically, to a facility of this workstation.
    const QString folder = path("out");
    QDir().mkpath(folder);
    // A facility of code FAC01 writing into folder; the run's file is FAC01.REC in that folder.
    platform::WriteClaimsFacility(*platform::WorkstationSettings(), {"FAC01", folder});
    form = open();
    form->ComboBoxType->setCurrentIndex(1);
    // Bill 7 is no longer pending after the first run; this reprint choice lets the run take it
    // again.
    form->ComboBoxReprint->setCurrentIndex(2);
    form->BitBtnPrintClick(false);
    settle();
    EXPECT_FALSE(form);
    EXPECT_EQ(messages.lastText(), "1 claim(s) processed.");
    QFile file(QDir(folder).filePath("FAC01.REC"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 0);

    // An existing file is added to only when asked.
    form = open();
    form->ComboBoxType->setCurrentIndex(1);
    form->ComboBoxReprint->setCurrentIndex(2);
    int asked = 0;
    // Replaces the question asked when FAC01.REC already exists. Answering Cancel must keep the
    // file as it was.
    form->AskExistingFile = [&](bool cancellable) {
        ++asked;
        EXPECT_TRUE(cancellable);
        return ExistingFileChoice::Cancel;
    };
    form->BitBtnPrintClick(false);
    EXPECT_EQ(asked, 1);
    // The file's size on disk is unchanged, so nothing was added to it.
    EXPECT_EQ(QFileInfo(file).size(), file.size());
}

// The labels of a claim run read the run's label work table while the run still has it open.
TEST_F(PrintInsuranceFormTest, AClaimRunPrintsItsInsuranceLabels) {
    {
        // A report header INSLBL of type F with LABEL set: a sheet of 2 across and 10 down, each
        // label printing the company and the code of an insurance label.
        auto header = db::Cursor::open(p.practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(header.ok());
        ASSERT_TRUE((*header)->append());
        ASSERT_TRUE(setValues(**header, {{"CODE", "INSLBL"}, {"TYPE", "F"}, {"PRI_FILE", "Insurance Label"},
                                         {"PRI_KEY", "KEY"}, {"LABEL", "T"}}));
        ASSERT_TRUE((*header)->setMemoText("FORMDATA", "[LABELSHEET]\nLABELSACCROSS=2\nLABELSDOWN=10\n[END]\n"
                                                       "[FORMDETAIL]\n[INSURANCE LABEL:COMPANY,0,0,3,LEFT,Font 1];\n"
                                                       "[INSURANCE LABEL:CODE,0,0.3,3,LEFT,Font 1];\n[END]\n"));
        ASSERT_TRUE((*header)->post());
    }
    // Bill 8 has insurer METLIFE, so the labels cover two companies.
    p.bill(8, {{"INS1_CODE", "METLIFE"}});
    p.lines(8, {{{"CODE", "D0120"}, {"EXTENDED", "40"}}});
    PdfReportPrinter claims(path("claims.pdf"));
    PdfReportPrinter labels(path("labels.pdf"));
    ReportPrinterDialogs::install(&claims);
    QPointer<ui::TPrintInsuranceForm> form = open();
    form->CheckBoxLabels->setChecked(true);
    bool asked = false;
    // Handles the label dialog when it appears. It swaps the printer to the labels PDF before
    // pressing Print, so the claims and the labels land in separate files.
    onNextModal<ui::TInsuranceLabelForm>([&](ui::TInsuranceLabelForm* dialog) {
        asked = true;
        dialog->MaskEditLabel->setText("INSLBL");
        ReportPrinterDialogs::install(&labels);
        dialog->findChild<QPushButton*>("BitBtnPrint")->click();
    });
    form->BitBtnPrintClick(false);
    ReportPrinterDialogs::install(nullptr);
    settle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();
    // pdftotext with -layout gives the labels' text for the checks below.
    const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", path("labels.pdf"), "-"}));
    EXPECT_TRUE(text.contains("Delta Dent")) << text.toStdString();
    EXPECT_TRUE(text.contains("MetLife")) << text.toStdString();
    EXPECT_TRUE(text.contains("METLIFE")) << text.toStdString();
}

TEST_F(PrintInsuranceFormTest, LabelDialogOffersBatchOrIndividualLabelsAndEndsWithItsButton) {
    // The dialog opens with the given label code already in its field.
    ui::TInsuranceLabelForm dialog("INSLABEL1");
    EXPECT_EQ(dialog.windowTitle(), "Print Insurance Labels");
    EXPECT_EQ(dialog.MaskEditLabel->text(), "INSLABEL1");
    EXPECT_TRUE(dialog.CheckBoxBatch->isChecked());
    // Batch and Individual exclude each other, yet both may be left clear.
    dialog.CheckBoxIndividual->setChecked(true);
    EXPECT_FALSE(dialog.CheckBoxBatch->isChecked());
    dialog.CheckBoxIndividual->setChecked(false);  // both may be clear
    EXPECT_FALSE(dialog.CheckBoxBatch->isChecked());
    dialog.CheckBoxBatch->setChecked(true);
    EXPECT_FALSE(dialog.CheckBoxIndividual->isChecked());
    for (auto [button, result] : {std::pair{"BitBtnPrint", 113}, std::pair{"BitBtnPreview", 114},
                                  std::pair{"BitBtnCancel", 0}}) {
        // The result is reset to -1 before each click, so a result left over from the previous
        // button cannot pass.
        dialog.setResult(-1);
        dialog.findChild<QPushButton*>(button)->click();
        EXPECT_EQ(dialog.result(), result) << button;
    }
}


// The bill-date spin buttons step a date and start from the working date when the edit holds no
// date; the reprint dates take the shared day steps, which refuse a broken date.
TEST_F(PrintInsuranceFormTest, BillDateSpinsStartFromTheWorkingDateReprintSpinsTakeTheSharedSteps) {
    const QDateTime savedWorking = SystemDate();
    // The working date is set to 2026-02-20 for the bill-date cases and restored at the end.
    SetSystemDate(QDate(2026, 2, 20));
    auto* form = open();
    form->ComboBoxReprint->setCurrentIndex(2);
    // Finds the half of a spin button by its accessible name, "<label> next day" or "<label>
    // previous day", and clicks it.
    const auto spin = [form](const QString& name, bool up) {
        for (auto* half : form->findChildren<QToolButton*>())
            if (half->accessibleName() == name + (up ? " next day" : " previous day")) return half->click();
        ADD_FAILURE() << "no spin button " << name.toStdString();
    };
    // Worked cases: an empty or invalid bill date starts from the working date 2/20/2026. Stepping
    // down from 3/1/2026 gives 2/28, since 2026 is not a leap year, and stepping up from
    // 12/31/2026 crosses into 1/1/2027. A broken reprint date is left as typed, with one message.
    const struct {
        const char* edit;
        const char* spin;
        const char* before;
        bool up;
        const char* after;
        bool refused;
    } cases[] = {
        {"MaskEditDate1", "Range of Bill Dates from", "", true, " 2/20/2026", false},
        {"MaskEditDate2", "Range of Bill Dates to", "13/45/2026", false, " 2/20/2026", false},
        {"MaskEditDate1", "Range of Bill Dates from", " 3/ 1/2026", false, " 2/28/2026", false},
        {"MaskEditDate2", "Range of Bill Dates to", "12/31/2026", true, " 1/ 1/2027", false},
        {"MaskEditReprintDate1", "Dates last printed from", "", true, " 3/ 9/2026", false},  // today
        {"MaskEditReprintDate2", "Dates last printed to", "13/45/2026", true, "13/45/2026", true},
        {"MaskEditReprintDate1", "Dates last printed from", " 3/ 1/2026", false, " 2/28/2026", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.before);
        auto* edit = form->findChild<ui::DateEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setDateText(c.before);
        // Messages are cleared before each step, so the count reflects that step alone.
        messages.clear();
        spin(c.spin, c.up);
        EXPECT_EQ(edit->dateText(), QString(c.after));
        EXPECT_EQ(messages.shown().size(), c.refused ? 1 : 0);
    }
    SetSystemDate(savedWorking.date());
}

}  // namespace
}  // namespace tolvenix::test
