// The patient window over a practice: a new patient posted by a page change or refused, the
// responsible-party change, the ledger's filters, the family, the extra-instance life cycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "billing/finance/charge_posting.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/fees/fee_list.h"
#include "core/accessible_actions.h"
#include "core/cdx_pages.h"
#include "core/damaged_number.h"
#include "core/data/whole_post.h"
#include "core/other_workstation.h"
#include "core/recorded_help.h"
#include "core/report_test_support.h"
#include "core/reports/report_printer.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/window_factory.h"
#include "patients/patient/ledger.h"
#include "patients/patient/patient_texts.h"
#include "patients/records/party_change.h"
#include "patients/records/patient_record.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/copay_form.h"
#include "patients/ui/patient/field_rows.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

using ui::TPatientForm;

// Builds a small practice for the patient window: employee DR1 and one family made of Anna (BAK01,
// her own responsible party, BALANCE 40, FAMILY_BAL 65) and Bob (BAK02, responsible patient BAK01,
// BALANCE 25). Tests open a TPatientForm over the shared files through openWindow, then drive it
// the way a user would, with its click handlers, typed keys and page changes. They check both the
// widgets and the stored rows, read back with valueOf, count and recordOf. The clock is fixed at
// 9:00 on 10 March 2026, so ages and "from today" filters give fixed results. ScriptedMessages
// collects every message box, so a test can assert how many were shown, what they said, and give a
// preset answer.
class PatientWindow : public PatientsPractice {
protected:
    // The application object must exist before any widget is built. BAK02's CLIENT points at
    // BAK01, which makes the two one family for the family page, the header balance and the
    // address update.
    void SetUp() override {
        EnsureTestApplication();
        add(TableNo::Employee, {{"EMPLOYEE", "DR1"}, {"LASTNAME", "Who"}});
        add(TableNo::Patient, {{"CODE", "BAK01"},
                               {"LASTNAME", "Baker"},
                               {"FIRSTNAME", "Anna"},
                               {"CLIENTTYPE", "S"},
                               {"CLIENT", "BAK01"},
                               {"ADDRESS1", "1 Elm St"},
                               {"CITY", "Springfield"},
                               {"PHONE_HOME", "(555)123-4567"},
                               {"BALANCE", "40"},
                               {"FAMILY_BAL", "65"}});
        add(TableNo::Patient, {{"CODE", "BAK02"},
                               {"LASTNAME", "Baker"},
                               {"FIRSTNAME", "Bob"},
                               {"CLIENTTYPE", "P"},
                               {"CLIENT", "BAK01"},
                               {"BALANCE", "25"}});
    }

    // Lifetime::Kept leaves the form to the returned unique_ptr, unlike FreedOnClose in the last
    // test. StartCode must be set before FormSetup, which opens the window on that patient. The
    // window is made active so that focus checks and key clicks reach it.
    std::unique_ptr<TPatientForm> openWindow(const QString& code = "BAK01") {
        auto form = std::make_unique<TPatientForm>(files, nullptr, ui::TChildForm::Lifetime::Kept);
        form->StartCode = code;
        form->FormSetup();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Looks the edit up by the object name ControlName derives from the field name. A null result
    // means the field has no line edit, which RadiographsIsACheckBox relies on.
    static QLineEdit* edit(TPatientForm& form, const char* field) {
        return form.findChild<QLineEdit*>(ui::ControlName(QLatin1String(field)));
    }
    // Focus comes first so the key events reach the edit. selectAll makes the typed text replace
    // the field instead of adding to it, so "carter" stores "Carter" and not the old text plus
    // "carter".
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Switches pages by the page's object name, so the form's page-change handling runs as on a
    // tab click, including the post of a new patient or its refusal.
    static void choosePage(TPatientForm& form, const char* name) {
        form.pageControl()->setCurrentWidget(form.page(QLatin1String(name)));
    }

    // With today set to 10 March 2026, a birth date of 28 February 2026 is 10 days old, and 10
    // July 2022 is 3 years 8 months.
    TestClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    // Every message box the form raises is recorded here instead of shown. Tests clear it before
    // the step they check.
    ScriptedMessages messages;
};

// One of the window's own files that will not open (its header damaged, no other open of it in
// the program) is told, and the window is not shown as a patient without lines, bills,
// reminders, appointments or images.
TEST_F(PatientWindow, AnOwnFileThatWillNotOpenIsToldAndTheWindowNotShown) {
    // Each of the five files is damaged, tried and restored in turn, so one open failure at a time
    // is checked.
    for (int table : {TableNo::Tran, TableNo::Invoice, TableNo::Recall, TableNo::Appt,
                      TableNo::Images}) {
        SCOPED_TRACE(table);
        // Remembers whether the fixture already had the table open, so it is opened again after
        // the file is restored.
        const bool shared = files.isOpen(table);
        // Closing the fixture's open makes the window's own open read the damaged header, instead
        // of sharing a cursor that is already open.
        files.closeTable(table);
        QFile file(QString::fromStdString(practice.path(table)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Keeps the whole file so the damage can be undone byte for byte before the next table.
        const QByteArray sound = file.readAll();
        ASSERT_TRUE(file.seek(32) && file.write(QByteArray(1, '\x01')) == 1);  // no field name
        // The damaged byte must reach the file before the window opens it.
        file.flush();
        // Cleared so that the one expected message belongs to this open alone.
        messages.clear();
        {
            // The form lives in this block so it is destroyed, and the file released, before the
            // bytes are written back.
            auto form = openWindow();
            EXPECT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.lastText().contains("damaged"))
                << messages.lastText().toStdString();
            EXPECT_FALSE(form->isVisible());
        }
        // Writes the saved bytes back from the start of the file, undoing the damage so the next
        // table's open meets only its own file's fault.
        ASSERT_TRUE(file.seek(0) && file.write(sound) == sound.size());
        file.close();
        if (shared) {
            ASSERT_TRUE(files.openTable(table).ok());
        }
    }
}

// After New the row is in Insert and the code edit shows. Choosing page 2 posts the row: the last
// name is stored capitalized, the code edit hides and the status line names the new patient.
TEST_F(PatientWindow, ANewPatientIsPostedWhenPageTwoIsChosen) {
    auto form = openWindow();
    form->BitBtnNewClick();
    ASSERT_EQ(form->patientSource()->state(), ui::DataSetState::Insert);
    EXPECT_TRUE(form->codeEdit()->isVisibleTo(form.get()));
    type(form->codeEdit(), "NEW01");
    type(edit(*form, "LASTNAME"), "carter");
    type(edit(*form, "FIRSTNAME"), "Cleo");
    choosePage(*form, "TabSheetPage2");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Browse);
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "NEW01", "LASTNAME"), "Carter");
    // The first post makes the patient its own insured party.
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "NEW01", "INS1_GUAR"), "NEW01");
    EXPECT_FALSE(form->codeEdit()->isVisibleTo(form.get()));
    EXPECT_EQ(form->statusText()->text(), "Cleo Carter (NEW01)");
}

TEST_F(PatientWindow, ARefusedNewPatientStaysOnPageOneWithTheFirstFailingMessage) {
    auto form = openWindow();
    form->BitBtnNewClick();
    type(form->codeEdit(), "NEW02");
    type(edit(*form, "LASTNAME"), "Doe");
    type(edit(*form, "PROVIDER"), "NOBODY");
    choosePage(*form, "TabSheetPage2");
    EXPECT_EQ(messages.lastText(), "Invalid provider code.");
    EXPECT_EQ(form->pageControl()->currentIndex(), 0);
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Insert);
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "NEW02", "LASTNAME"), "<none>");

    // Cancel on page 1 drops the new row and goes back; the window stays open.
    form->BitBtnCancelClick();
    // Two rows means only the fixture's patients are stored and the refused row is gone.
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Browse);
    EXPECT_EQ(count(TableNo::Patient), 2);
}

// Cancel on a new patient shows the patient that was shown before New, whichever it was.
TEST_F(PatientWindow, CancelOnANewPatientGoesBackToThePatientShownBefore) {
    // A third patient makes BAK02 neither first nor last, so returning to "the first patient"
    // would fail at least one case.
    add(TableNo::Patient, {{"CODE", "ZED01"}, {"LASTNAME", "Zed"}, {"CLIENTTYPE", "S"}, {"CLIENT", "ZED01"}});
    for (const char* code : {"BAK01", "BAK02", "ZED01"}) {
        SCOPED_TRACE(code);
        auto form = openWindow(code);
        form->BitBtnNewClick();
        ASSERT_EQ(form->patientSource()->state(), ui::DataSetState::Insert);
        form->BitBtnCancelClick();
        EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Browse);
        EXPECT_EQ(form->TablePatient()->asString("CODE"), code);
        EXPECT_TRUE(form->statusText()->text().endsWith(QStringLiteral("(%1)").arg(code)))
            << form->statusText()->text().toStdString();
        // Three rows is the fixture's two plus ZED01, so Cancel stored nothing.
        EXPECT_EQ(count(TableNo::Patient), 3);
    }
}

// With no last name typed, moving to the history page is refused with the missing-name message.
// Focus goes to the last-name edit, and nothing is written before or after Cancel.
TEST_F(PatientWindow, ANewPatientWithoutALastNameIsNotStoredByThePageChange) {
    setFirm({{"PATIENT_NO", "T"}});
    auto form = openWindow();
    form->BitBtnNewClick();
    choosePage(*form, "TabSheetHistory");
    EXPECT_EQ(messages.lastText(), kMissingLastNameMessage);
    EXPECT_EQ(form->pageControl()->currentIndex(), 0);
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Insert);
    // Comparing the focus widget works only because openWindow made the form the active window.
    EXPECT_EQ(QApplication::focusWidget(), edit(*form, "LASTNAME"));
    EXPECT_EQ(count(TableNo::Patient), 2);
    form->BitBtnCancelClick();
    EXPECT_EQ(count(TableNo::Patient), 2);
}

// CHI01's CLIENT "MISSING" names no contact. Born 2/28/2026 and seen on 3/10/2026, CHI01 is 10
// days old, shown as whole weeks. INS1 resolves to a contact, so only the primary tab carries a
// code.
TEST_F(PatientWindow, HeaderShowsPartyBalancesAgeAndInsuranceCaptions) {
    add(TableNo::Contact, {{"CODE", "INS1"}, {"COMPANY", "Delta Dental"}, {"TYPE", "I"}});
    add(TableNo::Patient, {{"CODE", "CHI01"},
                           {"LASTNAME", "Child"},
                           {"FIRSTNAME", "Kim"},
                           {"CLIENTTYPE", "G"},
                           {"CLIENT", "MISSING"},
                           {"BIRTHDATE", "2/28/2026"},
                           {"INS1_CODE", "INS1"}});
    // BAK02's party is patient BAK01, so the header names Anna and shows her stored FAMILY_BAL of
    // 65.
    auto form = openWindow("BAK02");
    EXPECT_EQ(form->clientLabel()->text(), "BAK01, Anna Baker (Patient)");
    EXPECT_EQ(form->findChild<QLabel*>("LabelFamilyBalance")->text(), "$65.00");
    auto child = openWindow("CHI01");
    EXPECT_EQ(child->clientLabel()->text(), "Invalid Guarantor Selected");
    EXPECT_EQ(child->findChild<QLabel*>("LabelFamilyBalance")->text(), "");
    EXPECT_EQ(child->ageLabel()->text(), "(1 weeks)");
    EXPECT_EQ(child->insuranceTabText(1), "&Primary Insurance - INS1");
    EXPECT_EQ(child->insuranceTabText(2), "&Secondary Insurance");
}

// Both bill flags start false. Typing a secondary company leaves INS2_BILL off, while typing a
// primary company turns INS1_BILL on and puts the code in the primary tab's caption.
TEST_F(PatientWindow, TypingAPrimaryCompanySwitchesAlwaysBillOn) {
    add(TableNo::Patient, {{"CODE", "INS01"}, {"LASTNAME", "Ins"}, {"INS1_BILL", "F"},
                           {"INS2_BILL", "F"}, {"REF_TYPE", "D"}, {"REF_CODE", "DOC1"}});
    auto form = openWindow("INS01");
    choosePage(*form, "TabSheetBilling");
    type(edit(*form, "INS2_CODE"), "INS2");
    EXPECT_FALSE(form->TablePatient()->asBool("INS2_BILL"));
    type(edit(*form, "INS1_CODE"), "INS1");
    EXPECT_TRUE(form->TablePatient()->asBool("INS1_BILL"));
    EXPECT_EQ(form->insuranceTabText(1), "&Primary Insurance - INS1");
    // Another referral type empties the referral code.
    choosePage(*form, "TabSheetPage2");
    auto* referralType = form->findChild<QComboBox*>("DBComboBoxREF_TYPE");
    // setCurrentIndex alone does not emit activated, which QComboBox sends only on user choice, so
    // the signal is emitted by hand to run the form's handler. Index 1 stores "P" and clears DOC1.
    referralType->setCurrentIndex(1);
    emit referralType->activated(1);
    EXPECT_EQ(form->TablePatient()->asString("REF_TYPE"), "P");
    EXPECT_EQ(form->TablePatient()->asString("REF_CODE"), "");
}

// Yes/no fields of page 2 are check boxes, never a text box holding "F".
TEST_F(PatientWindow, RadiographsIsACheckBox) {
    // The field must come up as a check box, not a text edit. Clicking it once turns the stored
    // flag on, proving the box is bound to RADIOGRPHS.
    auto form = openWindow();
    choosePage(*form, "TabSheetPage2");
    EXPECT_EQ(edit(*form, "RADIOGRPHS"), nullptr);
    auto* box = form->findChild<QCheckBox*>("DBCheckBoxRADIOGRPHS");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Radiographs");
    box->click();
    EXPECT_TRUE(form->TablePatient()->asBool("RADIOGRPHS"));
}

// LinkBillingPickers hooks the fee-schedule list into the record windows, which is what enables
// the FEE_CODE button.
TEST_F(PatientWindow, FeeSchedulePickerPutsTheChosenScheduleAndContractTypeHasNoList) {
    add(TableNo::FeeSchedule, {{"FEE_CODE", "GOLD"}, {"DESC", "Gold plan"}});
    ui::LinkBillingPickers(files);
    // The destructor clears the hook when the test ends, even if an ASSERT returns early, so later
    // tests do not see a linked picker.
    struct Unlink {
        ~Unlink() { ui::recordWindowLinks().chooseFeeSchedule = nullptr; }
    } unlink;
    auto form = openWindow();
    choosePage(*form, "TabSheetBilling");
    auto* button = form->findChild<QToolButton*>("SpeedButtonFEE_CODE");
    ASSERT_TRUE(button && button->isEnabled());
    // onNextModal must be set before the click, because the list runs modally and the click does
    // not return until it closes. The script finds GOLD and accepts it.
    onNextModal<ui::TFeeList>([](ui::TFeeList* list) {
        QTest::keyClicks(list->EditFind, "GOLD");
        list->OKClick();
    });
    button->click();
    EXPECT_EQ(form->TablePatient()->asString("FEE_CODE"), "GOLD");
    // F5 in the edit opens the same list; closing it without a choice changes nothing.
    onNextModal<ui::TFeeList>([](ui::TFeeList* list) { list->reject(); });
    QTest::keyClick(edit(*form, "FEE_CODE"), Qt::Key_F5);
    EXPECT_EQ(form->TablePatient()->asString("FEE_CODE"), "GOLD");

    // CONT_TYPE keeps its edit but gets no list button beside it.
    EXPECT_NE(edit(*form, "CONT_TYPE"), nullptr);
    EXPECT_EQ(form->findChild<QToolButton*>("SpeedButtonCONT_TYPE"), nullptr);
}

// NEW03 is its own party and has an appointment that names itself as CLIENT, so re-pointing rows
// must move that appointment to BAK01.
TEST_F(PatientWindow, ResponsiblePartyChangeEndToEnd) {
    add(TableNo::Patient, {{"CODE", "NEW03"}, {"LASTNAME", "Loner"}, {"CLIENTTYPE", "S"},
                           {"CLIENT", "NEW03"}});
    add(TableNo::Appt, {{"PATIENT", "NEW03"}, {"CLIENTTYPE", "S"}, {"CLIENT", "NEW03"},
                        {"DATE", "3/20/2026"}});
    // The responsible-party dialog as its OK works: the new party, then the rows re-pointed.
    TPatientForm::setPartyDialog([this](const ui::PartyDialogUse& use, QWidget*) {
        // The stub does what the dialog's OK does. It reads the old party before the fields
        // change, puts type P and code BAK01 into the form's record, then moves related rows from
        // the old self-party to the new one.
        db::Cursor& patient = *use.record->cursor();
        const QString before = QString::fromStdString(patient.asString("CLIENT"));
        EXPECT_TRUE(use.record->setFieldText(use.typeField, "P").ok());
        EXPECT_TRUE(use.record->setFieldText(use.codeField, "BAK01").ok());
        EXPECT_TRUE(ChangeResponsibleParty(files, patient, "S", before.trimmed()).ok());
        return ui::ResultDialog::kAccept;
    });
    auto form = openWindow("NEW03");
    form->SpeedButtonClientClick();
    // The dialog hook is static, so it is reset before any ASSERT can leave the test, and later
    // tests get the real dialog.
    TPatientForm::setPartyDialog(nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // A patient without an address takes the responsible patient's.
    ASSERT_TRUE(form->postPatient()) << messages.lastText().toStdString();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "NEW03", "CLIENT"), "BAK01");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "NEW03", "ADDRESS1"), "1 Elm St");
    EXPECT_EQ(valueOf(TableNo::Appt, "PATIENT", "NEW03", "CLIENT"), "BAK01");
    EXPECT_EQ(form->clientLabel()->text(), "BAK01, Anna Baker (Patient)");
}

// A patient leaving a guarantor's family takes its bills' amounts into its own family totals;
// the header shows them at once, not only after moving to another patient and back.
TEST_F(PatientWindow, FamilyBalanceFollowsAResponsiblePartyChange) {
    add(TableNo::Contact, {{"CODE", "GUA01"}, {"LASTNAME", "Green"}, {"TYPE", "G"},
                           {"FAMILY_FEE", "128"}, {"FAMILY_BAL", "128"}});
    add(TableNo::Patient, {{"CODE", "GRN01"}, {"LASTNAME", "Green"}, {"FIRSTNAME", "Gil"},
                           {"ADDRESS1", "2 Oak St"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUA01"},
                           {"CHARGES", "128"}, {"BALANCE", "128"}});
    add(TableNo::Invoice, {{"INVOICE", "501"}, {"PATIENT", "GRN01"}, {"CLIENTTYPE", "G"},
                           {"CLIENT", "GUA01"}, {"CHARGES", "128"}, {"BALANCE", "128"}});
    TPatientForm::setPartyDialog([this](const ui::PartyDialogUse& use, QWidget*) {
        EXPECT_TRUE(use.record->setFieldText(use.typeField, "S").ok());
        EXPECT_TRUE(
            ChangeResponsibleParty(files, *use.record->cursor(), "G", "GUA01").ok());
        return ui::ResultDialog::kAccept;
    });
    auto form = openWindow("GRN01");
    // Before the change the label shows GUA01's family balance of 128.
    EXPECT_EQ(form->findChild<QLabel*>("LabelFamilyBalance")->text(), "$128.00");
    form->SpeedButtonClientClick();
    TPatientForm::setPartyDialog(nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // Checked as stored, then on the label, so the label is shown as refreshed right after the
    // dialog and not only after a move.
    ASSERT_EQ(valueOf(TableNo::Patient, "CODE", "GRN01", "FAMILY_BAL"), "128.00");
    EXPECT_EQ(form->clientLabel()->text(), "Self");
    EXPECT_EQ(form->findChild<QLabel*>("LabelFamilyBalance")->text(), "$128.00");
}

// Bill 1 (1/5) was charged 50 and paid in cash on 1/6, leaving a balance below a cent. Bill 2
// (2/5) owes 40. Bob's 2/7 line sits under client BAK01, so it shows only with Family. The
// estimate reuses number 1 but owes 90.
TEST_F(PatientWindow, LedgerFiltersByDatesPaymentsUnpaidFamilyAndEstimates) {
    add(TableNo::Invoice, {{"INVOICE", "1"}, {"PATIENT", "BAK01"}, {"DATE", "1/5/2026"},
                           {"BALANCE", "0.0005"}, {"CHARGES", "50"}});
    add(TableNo::Invoice, {{"INVOICE", "2"}, {"PATIENT", "BAK01"}, {"DATE", "2/5/2026"},
                           {"BALANCE", "40"}, {"CHARGES", "40"}});
    add(TableNo::Tran, {{"INVOICE", "1"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                        {"DATE", "1/5/2026"}, {"CODE_TYPE", "SV"}, {"EXTENDED", "50"}});
    add(TableNo::Tran, {{"INVOICE", "1"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                        {"DATE", "1/6/2026"}, {"CODE_TYPE", "PP"}, {"EXTENDED", "-50"},
                        {"NOTES", "cash"}});
    add(TableNo::Tran, {{"INVOICE", "2"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                        {"DATE", "2/5/2026"}, {"CODE_TYPE", "SV"}, {"EXTENDED", "40"}});
    add(TableNo::Tran, {{"INVOICE", "3"}, {"PATIENT", "BAK02"}, {"CLIENT", "BAK01"},
                        {"DATE", "2/7/2026"}, {"CODE_TYPE", "SV"}, {"EXTENDED", "25"}});
    // An estimate numbered like a paid bill, itself unpaid.
    add(TableNo::Estimate, {{"INVOICE", "1"}, {"PATIENT", "BAK01"}, {"DATE", "3/1/2026"},
                            {"BALANCE", "90"}});
    add(TableNo::EstimateDetail, {{"INVOICE", "1"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                                  {"DATE", "3/1/2026"}, {"EXTENDED", "90"}});
    auto form = openWindow();
    choosePage(*form, "TabSheetHistory");
    QTableWidget* lines = form->ledgerLines();
    QTableWidget* bills = form->ledgerBills();
    // Anna's own three lines are the 1/5 service, the 1/6 payment and the 2/5 service. Bob's line
    // is left out without Family.
    ASSERT_EQ(lines->rowCount(), 3);
    // The columns take the widths of the bills view, whatever their texts.
    const QList<int> widths = LedgerLineWidths(lines->contentsRect().width(),
                                               ui::ReferenceScrollBarWidth(lines), false);
    for (int c : {0, 2, 8, 9}) EXPECT_EQ(lines->columnWidth(c), widths[c]) << c;
    EXPECT_TRUE(lines->isColumnHidden(1));
    // Row 1 is the 1/6 payment. The asterisk marks it in the date column, and its -50 shows in
    // parentheses.
    EXPECT_EQ(lines->item(1, 0)->text(), "1/6/2026 *");
    EXPECT_EQ(lines->item(1, 9)->text(), "($50.00)");
    EXPECT_EQ(bills->rowCount(), 2);

    // Worked out: from 2/1 leaves the 2/5 line and bill 2. Up to 1/31 leaves both January lines
    // and bill 1. Payments leaves the 1/6 line with both bills. Unpaid drops bill 1, whose balance
    // is under a cent, leaving bill 2 and its line. Family adds Bob's line, making 4, with no bill
    // of his.
    struct Case {
        const char* option;
        const char* from;
        const char* to;
        int lines;
        int bills;
    } cases[] = {
        {"", "2/1/2026", "", 1, 1},
        {"", "", "1/31/2026", 2, 1},
        {"CheckBoxPayments", "", "", 1, 2},
        {"CheckBoxUnpaid", "", "", 1, 1},
        {"CheckBoxFamily", "", "", 4, 2},
    };
    for (const Case& c : cases) {
        // An empty text clears that end of the range, so each case sets only the bounds it names.
        form->ledgerFrom()->setDateText(c.from);
        form->ledgerTo()->setDateText(c.to);
        if (*c.option) form->ledgerOption(c.option)->setChecked(true);
        EXPECT_EQ(lines->rowCount(), c.lines) << c.option << c.from << c.to;
        EXPECT_EQ(bills->rowCount(), c.bills) << c.option << c.from << c.to;
        // Unchecked after each case so the next case's filter runs alone.
        if (*c.option) form->ledgerOption(c.option)->setChecked(false);
    }
    // Family with payments only: the patient's own payment, the other member's line.
    form->ledgerOption("CheckBoxFamily")->setChecked(true);
    form->ledgerOption("CheckBoxPayments")->setChecked(true);
    EXPECT_EQ(lines->rowCount(), 2);
    form->ledgerOption("CheckBoxPayments")->setChecked(false);
    form->ledgerOption("CheckBoxFamily")->setChecked(false);

    // The estimates view looks the unpaid test up in the estimate headers.
    form->ledgerOption("CheckBoxEstimate")->setChecked(true);
    EXPECT_FALSE(form->ledgerOption("CheckBoxPayments")->isEnabled());
    // With Unpaid, estimate 1 stays because its own header owes 90. Judged by bill 1, which is
    // paid, it would vanish and leave no rows.
    form->ledgerOption("CheckBoxUnpaid")->setChecked(true);
    EXPECT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(bills->rowCount(), 1);
}

// An amount whose bytes are not a number (stray bits over it, the cents kept) is told and
// shows blank in the ledger and the header, never as $0.00.
TEST_F(PatientWindow, LedgerAmountsThatAreNoNumbersAreToldNotShownAsZero) {
    add(TableNo::Invoice, {{"INVOICE", "2"}, {"PATIENT", "BAK01"}, {"DATE", "2/5/2026"},
                           {"BALANCE", "40"}, {"CHARGES", "40"}});
    add(TableNo::Tran, {{"INVOICE", "2"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                        {"DATE", "2/5/2026"}, {"CODE_TYPE", "SV"}, {"EXTENDED", "40"}});
    // The first row of each: BAK01, its bill and its line.
    for (const auto& [table, field] : {std::pair{TableNo::Invoice, "BALANCE"},
                                       {TableNo::Tran, "EXTENDED"},
                                       {TableNo::Patient, "BALANCE"}}) {
        // Opens its own shared cursor straight on the file, so the damage is written past the
        // fixture's cursors.
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->first().ok());
        ASSERT_TRUE((*c)->edit().ok());
        const int index = (*c)->fieldIndex(field);
        // Copies the field's stored bytes out of the record buffer at its layout offset, for the
        // field's full length.
        std::string bytes(reinterpret_cast<const char*>((*c)->recordBytes()) +
                              (*c)->layout().offsets[size_t(index)],
                          (*c)->fieldDef(index).length);
        // Overwrites every byte but the last three, which keep their stored values.
        for (size_t k = 0; k + 3 < bytes.size(); ++k) bytes[k] = char(0x80 + k);
        // setStoredField writes the raw bytes as they are, so the field holds something that is
        // not a number instead of a converted value.
        ASSERT_TRUE(
            (*c)->setStoredField(index, reinterpret_cast<const uint8_t*>(bytes.data())).ok());
        ASSERT_TRUE((*c)->post().ok());
    }
    auto form = openWindow();
    choosePage(*form, "TabSheetHistory");
    QTableWidget* lines = form->ledgerLines();
    QTableWidget* bills = form->ledgerBills();
    ASSERT_EQ(lines->rowCount(), 1);
    ASSERT_EQ(bills->rowCount(), 1);
    // Column 9, the line amount, is blank. In the bill row, charges (column 5) were not damaged
    // and still show $40.00, while the damaged balance (column 7) is blank, as is the header
    // balance.
    EXPECT_EQ(lines->item(0, 9)->text(), "");
    EXPECT_EQ(bills->item(0, 5)->text(), "$40.00");
    EXPECT_EQ(bills->item(0, 7)->text(), "");
    EXPECT_EQ(form->findChild<QLabel*>("DBTextBalance")->text(), "");
    QStringList shown;
    for (const auto& box : messages.shown()) shown << box.text;
    EXPECT_TRUE(shown.join("\n").contains("does not hold a number"))
        << shown.join("\n").toStdString();
}

// The header's family balance and last payment and the family page's balances whose bytes are
// not a number show blank and are told, never as $0.00.
TEST_F(PatientWindow, HeaderAndFamilyAmountsThatAreNoNumbersAreToldNotShownAsZero) {
    // Anna's family balance and last payment and Bob's own balance are damaged. Bob's header reads
    // the family balance through Anna, so both windows expect a blank label.
    DamageNumber(practice.path(TableNo::Patient), "CODE", "BAK01", "FAMILY_BAL");
    DamageNumber(practice.path(TableNo::Patient), "CODE", "BAK01", "LAST_PMT");
    DamageNumber(practice.path(TableNo::Patient), "CODE", "BAK02", "BALANCE");
    for (const char* code : {"BAK01", "BAK02"}) {
        SCOPED_TRACE(code);
        messages.clear();
        auto form = openWindow(code);
        EXPECT_EQ(form->findChild<QLabel*>("LabelFamilyBalance")->text(), "");
        // Only BAK01's last payment is damaged, so the label is checked for her alone.
        if (QString(code) == "BAK01") {
            EXPECT_EQ(form->findChild<QLabel*>("LabelLastPayment")->text(), "");
        }
        choosePage(*form, "TabSheetFamily");
        QTableWidget* family = form->familyGrid();
        ASSERT_EQ(family->rowCount(), 2);
        // Row 0 is Anna with her intact 40. Row 1 is Bob, whose damaged balance shows blank.
        EXPECT_EQ(family->item(0, 6)->text(), "$40.00");
        EXPECT_EQ(family->item(1, 6)->text(), "");
        QStringList shown;
        for (const auto& box : messages.shown()) shown << box.text;
        EXPECT_TRUE(shown.join("\n").contains("does not hold a number"))
            << shown.join("\n").toStdString();
        // None of the messages may report the damaged amount as zero either.
        EXPECT_FALSE(shown.join("\n").contains("$0.00"));
    }
}

// LinkBillingWindows lets the ledger open a billing window. Bill 7's single line makes Edit Item
// usable on the selected ledger row.
TEST_F(PatientWindow, LedgerEditItemOpensTheLinesBillInABillingWindow) {
    ui::LinkBillingWindows();
    add(TableNo::Invoice, {{"INVOICE", "7"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                           {"DATE", "1/5/2026"}, {"BALANCE", "50"}, {"CHARGES", "50"}});
    add(TableNo::Tran, {{"INVOICE", "7"}, {"PATIENT", "BAK01"}, {"CLIENT", "BAK01"},
                        {"DATE", "1/5/2026"}, {"CODE_TYPE", "SV"}, {"EXTENDED", "50"}});
    auto form = openWindow();
    choosePage(*form, "TabSheetHistory");
    auto* editItem = form->findChild<QPushButton*>("BitBtnEditItem");
    ASSERT_TRUE(editItem->isEnabled());
    // The billing window is found as the one top-level widget that did not exist before the click.
    const auto before = QApplication::topLevelWidgets();
    editItem->click();
    ui::TBillingForm* billing = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* b = qobject_cast<ui::TBillingForm*>(w)) billing = b;
    ASSERT_NE(billing, nullptr);
    EXPECT_EQ(billing->MaskEditBill->text().trimmed(), "7");
    // Opening the bill sends the patient window back to page 1.
    EXPECT_EQ(form->pageControl()->currentIndex(), 0);
    // Closing the window queues its deletion. Sending the deferred deletes frees it before the
    // test ends.
    billing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// BAK03, born 7/10/2022, is 3 years 8 months on 3/10/2026. Born last among the three family
// members, it lands in row 2.
TEST_F(PatientWindow, FamilyRowsAndAnAddressUpdateThatReportsAHeldRow) {
    add(TableNo::Patient, {{"CODE", "BAK03"}, {"LASTNAME", "Baker"}, {"FIRSTNAME", "Cy"},
                           {"CLIENTTYPE", "P"}, {"CLIENT", "BAK01"}, {"BIRTHDATE", "7/10/2022"},
                           {"SEX", "M"}});
    auto form = openWindow();
    choosePage(*form, "TabSheetFamily");
    QTableWidget* family = form->familyGrid();
    ASSERT_EQ(family->rowCount(), 3);
    EXPECT_EQ(family->item(2, 0)->text(), "BAK03");
    EXPECT_EQ(family->item(2, 4)->text(), "3 Years, 8 Months");
    EXPECT_EQ(family->item(2, 5)->text(), "Male");

    // The other workstation holds BAK03's row so the address update cannot write it. The Yes
    // answer confirms the update when it asks.
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(practice.path(TableNo::Patient), recordOf(TableNo::Patient, "CODE", "BAK03")));
    messages.answer(MessageAnswer::Yes);
    form->BitBtnUpdateAddressClick();
    other.releaseAll();
    // BAK02 receives Anna's address. Held BAK03 keeps its empty address, and the closing message
    // counts that one row.
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK02", "ADDRESS1"), "1 Elm St");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK03", "ADDRESS1"), "");
    EXPECT_EQ(messages.lastText(), ui::kAddressesNotUpdatedMessage.arg(1));
}

// The family page's zoom meets a damaged page of the patient index: the failure is shown, and
// the window stays on the patient it was on, never on a row the failed search left it at.
TEST_F(PatientWindow, AFamilyZoomOverADamagedIndexStaysOnThePatient) {
    // Codes before the family's, so that the tag has leaves below its root.
    for (int i = 0; i < 150; ++i)
        add(TableNo::Patient, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))},
                               {"LASTNAME", "Other"}, {"FIRSTNAME", "Zed"}, {"CLIENTTYPE", "S"}});
    const uint32_t anna = recordOf(TableNo::Patient, "CODE", "BAK01");
    files.closeAll();
    DamageLeafHolding(practice.path(TableNo::Patient), "CODE", recordOf(TableNo::Patient, "CODE", "BAK02"));
    practice.open();

    // The window is opened on Anna by record number rather than by code.
    auto form = std::make_unique<TPatientForm>(files, nullptr, ui::TChildForm::Lifetime::Kept);
    form->StartRecord = int(anna);
    form->FormSetup();
    QApplication::setActiveWindow(form.get());
    ASSERT_EQ(edit(*form, "FIRSTNAME")->text(), "Anna");
    choosePage(*form, "TabSheetFamily");
    QTableWidget* family = form->familyGrid();
    int bob = -1;
    for (int r = 0; r < family->rowCount(); ++r)
        if (family->item(r, 0)->text() == QLatin1String("BAK02")) bob = r;
    ASSERT_GE(bob, 0);
    // Selecting Bob makes the zoom look up BAK02, whose index leaf is the damaged one.
    family->setCurrentCell(bob, 0);
    messages.clear();
    form->BitBtnFamilyZoomClick();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains("damaged")) << messages.lastText().toStdString();
    EXPECT_EQ(edit(*form, "FIRSTNAME")->text(), "Anna");
    EXPECT_EQ(edit(*form, "CODE")->text().trimmed(), "BAK01");
}

// The guarantor lies on a damaged page of the address index: the header shows no responsible
// party (neither another's nor "Invalid Guarantor Selected") and no family balance, and says
// why.
TEST_F(PatientWindow, AFailedGuarantorSearchShowsNoPartyAndSaysSo) {
    for (int i = 0; i < 150; ++i)
        add(TableNo::Contact, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))},
                               {"LASTNAME", "Other"}, {"FIRSTNAME", "Zed"}, {"FAMILY_BAL", "99"}});
    add(TableNo::Contact, {{"CODE", "GUAR1"}, {"LASTNAME", "Grant"}, {"FIRSTNAME", "Gus"},
                           {"FAMILY_BAL", "12"}});
    add(TableNo::Patient, {{"CODE", "KID01"}, {"LASTNAME", "Kid"}, {"FIRSTNAME", "Kim"},
                           {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR1"}});
    // Files are closed before the damage and opened again after, so every cursor reads the damaged
    // index from disk.
    files.closeAll();
    DamageLeafHolding(practice.path(TableNo::Contact), "CODE", recordOf(TableNo::Contact, "CODE", "GUAR1"));
    practice.open();
    messages.clear();

    auto form = openWindow("KID01");
    // An empty label, not "Invalid Guarantor Selected", which means a guarantor code that was
    // found not to exist.
    EXPECT_EQ(form->clientLabel()->text(), "");
    EXPECT_EQ(form->findChild<QLabel*>("LabelFamilyBalance")->text(), "");
    // Every message names the damage. At least one must be shown, so a silent failure does not
    // pass.
    ASSERT_FALSE(messages.shown().isEmpty());
    for (const Message& m : messages.shown())
        EXPECT_TRUE(m.text.contains("damaged")) << m.text.toStdString();
}

// A new member is covered under the family's policies: its insured party stays the policy
// holder (never the new patient itself under someone else's ID), as the responsible-party
// dialog copies it.
TEST_F(PatientWindow, NewMemberKeepsThePolicyHolderAsItsInsuredParty) {
    add(TableNo::Contact, {{"CODE", "INS1"}, {"COMPANY", "Delta Dental"}, {"TYPE", "I"}});
    // Sets a policy block on one stored row through its own cursor. A failing ASSERT inside only
    // leaves the lambda, and the test goes on.
    const auto insure = [this](const char* code, const char* kind, const char* holder) {
        auto row = own(TableNo::Patient);
        ASSERT_TRUE(moveTo(*row, "CODE", code));
        ASSERT_TRUE(row->edit().ok());
        ASSERT_TRUE(setValues(*row, {{"INS1_CODE", "INS1"}, {"INS1_ID", "M-778"},
                                     {"INS1_GTYPE", kind}, {"INS1_GUAR", holder},
                                     {"INS1_GREL", "C"}})
                        .ok());
        ASSERT_TRUE(row->post().ok());
    };
    insure("BAK01", "S", "BAK01");  // the family head holds the policy itself
    insure("BAK02", "P", "BAK01");  // a dependant covered under it
    struct Case {
        const char* from;
        const char* newCode;
    } cases[] = {{"BAK01", "NEW11"}, {"BAK02", "NEW12"}};
    // Both starting points must give the same result: BAK01, who holds the policy, and BAK02,
    // covered under it.
    for (const Case& c : cases) {
        auto form = openWindow(c.from);
        choosePage(*form, "TabSheetFamily");
        // New Member starts an Insert that is already in the shown family.
        form->BitBtnNewMemberClick();
        ASSERT_EQ(form->patientSource()->state(), ui::DataSetState::Insert) << c.from;
        // The guarantor line shows the family's party while the new member is typed.
        auto* party = form->findChild<QLabel*>("LabelClient");
        ASSERT_NE(party, nullptr);
        EXPECT_TRUE(party->isVisibleTo(form.get())) << c.from;
        EXPECT_EQ(party->text(), "BAK01, Anna Baker (Patient)") << c.from;
        type(form->codeEdit(), c.newCode);
        type(edit(*form, "FIRSTNAME"), "Dot");
        // No last name is typed, yet this post must succeed.
        ASSERT_TRUE(form->postPatient()) << messages.lastText().toStdString();
        // Block 1 keeps the family's ID and BAK01 as holder, with type P and relation O, whether
        // it was copied from the holder or the dependant.
        EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, "INS1_ID"), "M-778") << c.from;
        EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, "INS1_GTYPE"), "P") << c.from;
        EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, "INS1_GUAR"), "BAK01") << c.from;
        EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, "INS1_GREL"), "O") << c.from;
        // The family's empty blocks stay empty: the new patient insures itself there, so a
        // company typed in later is not under the relative.
        for (const char* n : {"2", "3"}) {
            // Builds the INS2_ and INS3_ field names.
            const std::string block = std::string("INS") + n;
            EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, block + "_CODE"), "") << c.from;
            EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, block + "_GTYPE"), "S") << c.from;
            EXPECT_EQ(valueOf(TableNo::Patient, "CODE", c.newCode, block + "_GUAR"), c.newCode)
                << c.from;
            EXPECT_NE(valueOf(TableNo::Patient, "CODE", c.newCode, block + "_GREL"), "O") << c.from;
        }
    }
}

// A choice from a list into a patient another workstation holds is refused with the message
// typing into it gets, and the edit keeps what is stored; once released the choice is stored.
TEST_F(PatientWindow, AListChoiceIntoARowHeldElsewhereIsRefusedAsTypingIs) {
    // The window is opened before BAK01 is held, so it already shows the row.
    auto form = openWindow();
    QLineEdit* provider = edit(*form, "PROVIDER");
    ASSERT_NE(provider, nullptr);
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(practice.path(TableNo::Patient), recordOf(TableNo::Patient, "CODE", "BAK01")));
    // Typing into the held row gives the one message the list choice must later repeat word for
    // word.
    type(edit(*form, "ADDRESS2"), "x");
    ASSERT_EQ(messages.shown().size(), 1);
    const QString typing = messages.lastText();
    messages.clear();

    // The list is scripted to accept its current row. F5 in the provider edit opens it.
    const auto chooseProvider = [&] {
        onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->okButton()->click(); });
        provider->setFocus();
        QTest::keyClick(provider, Qt::Key_F5);
    };
    chooseProvider();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), typing);
    // The refused choice leaves the edit empty as stored, and no edit is left open.
    EXPECT_EQ(provider->text().trimmed(), "");
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Browse);

    // Once the row is released, the same choice goes in without a message and is stored by the
    // post.
    other.releaseAll();
    messages.clear();
    chooseProvider();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(provider->text().trimmed(), "DR1");
    ASSERT_TRUE(form->postPatient());
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK01", "PROVIDER"), "DR1");
}

// Every field of the window has a name a screen reader reads, page 2's code and date edits
// (set beside their list and date buttons) too.
TEST_F(PatientWindow, EveryFieldIsNamedForAScreenReader) {
    auto form = openWindow();
    // Joined names of fields without an accessible name, so a failure lists every one.
    EXPECT_EQ(unnamedFields(form.get()).join(", ").toStdString(), "");
    // These edits sit beside list or date buttons, so their names are checked as well.
    const std::pair<const char*, const char*> names[] = {
        {"FIRST_DATE", "First Seen"}, {"EMPLOYER", "Employer"},
        {"TYPE1", "Patient Type 1"},  {"TYPE2", "Patient Type 2"},
    };
    for (const auto& [field, name] : names)
        EXPECT_EQ(accessibleNameOf(edit(*form, field)).toStdString(), name);
}

// With today at 3/10: the 3/10 row at "30" shows. The 3/11 row with PILOT_STAT 2 is left out. The
// 3/9 row is past, so it shows only with CheckBoxApptPast, sorted first at "905", which shows as
// 9:05 am.
TEST_F(PatientWindow, AppointmentsAndRemindersFromTodayWithoutDeletedRows) {
    add(TableNo::Appt, {{"PATIENT", "BAK01"}, {"DATE", "3/10/2026"}, {"TIME", "30"}});
    add(TableNo::Appt, {{"PATIENT", "BAK01"}, {"DATE", "3/11/2026"}, {"TIME", "1315"},
                        {"PILOT_STAT", "2"}});
    add(TableNo::Appt, {{"PATIENT", "BAK01"}, {"DATE", "3/9/2026"}, {"TIME", "905"}});
    add(TableNo::Recall, {{"PATIENT", "BAK01"}, {"DATE", "3/12/2026"}, {"DESC", "Cleaning"}});
    auto form = openWindow();
    choosePage(*form, "TabSheetAppts");
    ASSERT_EQ(form->apptGrid()->rowCount(), 1);
    // Time "30" shows as 12:30 am.
    EXPECT_EQ(form->apptGrid()->item(0, 1)->text(), "12:30 am");
    form->findChild<QCheckBox*>("CheckBoxApptPast")->setChecked(true);
    ASSERT_EQ(form->apptGrid()->rowCount(), 2);
    EXPECT_EQ(form->apptGrid()->item(0, 1)->text(), "9:05 am");
    choosePage(*form, "TabSheetRecall");
    EXPECT_EQ(form->recallGrid()->rowCount(), 1);
}

// The dialog is built after CP_PREV is set to 80. Cancel puts back 80 and the fixture's zero
// COPAY, not the 50 and 15 set while it was open.
TEST_F(PatientWindow, CoPayCancelPutsBackWhatTheRowHad) {
    auto form = openWindow();
    ASSERT_TRUE(form->patientSource()->setFieldText("CP_PREV", "80").ok());
    ui::TCoPayForm dialog(form->patientSource());
    ASSERT_TRUE(form->patientSource()->setFieldText("CP_PREV", "50").ok());
    ASSERT_TRUE(form->patientSource()->setFieldText("COPAY", "15").ok());
    dialog.BitBtnCancelClick();
    EXPECT_EQ(form->TablePatient()->asNumber("CP_PREV"), 80);
    EXPECT_EQ(form->TablePatient()->asNumber("COPAY"), 0);
}

// Another workstation saves the patient's address while this window stands on the patient and
// still shows the old one. Whatever field is then changed here, the first key brings the saved
// row up before it applies, and saving writes only what was changed here.
TEST_F(PatientWindow, AnAddressSavedOnAnotherWorkstationIsShownAndKeptBySavingHere) {
    // Appending to ADDRESS1 gives the other workstation's address plus the typed text. Typing into
    // CITY must leave that address as the other workstation saved it.
    struct Case {
        const char* field;
        const char* typed;
        const char* address;  // ADDRESS1 stored after saving here
    };
    for (const Case& c : {Case{"ADDRESS1", " Apt 2", "9 Oak Ave Apt 2"},
                          Case{"CITY", " East", "9 Oak Ave"}}) {
        SCOPED_TRACE(c.field);
        // Each case gets a fresh other workstation and window, so nothing carries over from the
        // first case.
        OtherWorkstation other;
        auto form = openWindow();
        QLineEdit* address = edit(*form, "ADDRESS1");
        ASSERT_EQ(address->text(), "1 Elm St");
        const uint32_t record = recordOf(TableNo::Patient, "CODE", "BAK01");
        ASSERT_TRUE(other.post(practice.path(TableNo::Patient), record, "ADDRESS1", "9 Oak Ave"));

        QLineEdit* changed = edit(*form, c.field);
        changed->setFocus();
        // The caret goes to the end without selecting, so the typed text adds to the field instead
        // of replacing it as type() would.
        changed->end(false);
        QTest::keyClicks(changed, c.typed);
        EXPECT_EQ(address->text(), c.address) << "shown before the key applied";
        form->BitBtnOKClick();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK01", "ADDRESS1"), c.address);
        // Puts back the fixture's address so the next case's window again opens on "1 Elm St".
        ASSERT_TRUE(other.post(practice.path(TableNo::Patient), record, "ADDRESS1", "1 Elm St"));
    }
}

// The same for the notes: another workstation saves the patient's notes and address; the first
// key typed into the notes here brings both up before it applies, and saving keeps them.
TEST_F(PatientWindow, NotesSavedOnAnotherWorkstationAreShownAndKeptByTypingHere) {
    OtherWorkstation other;
    auto form = openWindow();
    choosePage(*form, "TabSheetNotes");
    QPlainTextEdit* notes = form->notesMemo();
    ASSERT_TRUE(notes->toPlainText().isEmpty());
    const uint32_t record = recordOf(TableNo::Patient, "CODE", "BAK01");
    // Both the notes and the address are saved elsewhere after the window has read the row.
    ASSERT_TRUE(other.post(practice.path(TableNo::Patient), record, "NOTES", "Allergic to latex"));
    ASSERT_TRUE(other.post(practice.path(TableNo::Patient), record, "ADDRESS1", "9 Oak Ave"));

    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, ", call first");
    // The typed text lands after the refreshed notes, not after the empty memo the window showed.
    EXPECT_EQ(notes->toPlainText(), "Allergic to latex, call first");
    EXPECT_EQ(edit(*form, "ADDRESS1")->text(), "9 Oak Ave") << "shown before the key applied";
    form->BitBtnOKClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK01", "NOTES"), "Allergic to latex, call first");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK01", "ADDRESS1"), "9 Oak Ave");
}

// A bill entered for the patient while the window holds an unsaved change: OK saves the change
// and leaves the running totals the bill wrote.
TEST_F(PatientWindow, SavingAnOpenChangeKeepsTheTotalsABillWroteMeanwhile) {
    // The typed city leaves the window with an open, unsaved edit of BAK01.
    auto form = openWindow();
    type(edit(*form, "CITY"), "Shelbyville");
    ASSERT_EQ(form->patientSource()->state(), ui::DataSetState::Edit);

    auto totals = [this] {
        QStringList values;
        for (const char* field : {"CHARGES", "BALANCE", "FAMILY_BAL"})
            values << QString::fromStdString(valueOf(TableNo::Patient, "CODE", "BAK01", field));
        return values;
    };
    const QStringList beforeBill = totals();
    // A separate cursor on the CODE index charges BAK01 30 and passes it to the responsible party,
    // in one post.
    auto billing = own(TableNo::Patient, "CODE");
    ASSERT_TRUE(moveTo(*billing, "CODE", "BAK01"));
    WholePost charge;
    ASSERT_TRUE(ChargePatient(charge, *billing, 30).ok());
    ASSERT_TRUE(ChargeResponsibleParty(charge, files, *billing, 30).ok());
    ASSERT_TRUE(charge.post().ok());
    // The bill must have changed the stored totals, or the test would prove nothing.
    ASSERT_NE(totals(), beforeBill);

    form->BitBtnOKClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "BAK01", "CITY"), "Shelbyville");
    // The bill's charges stay; the rules on post derive the balances from them.
    EXPECT_EQ(totals(), QStringList({"30.00", "30.00", "30.00"}));
}

TEST_F(PatientWindow, NotesImportGoesInAtTheCaretAndLeavesTheClipboard) {
    // The note file holds "imported", and the file dialog is scripted to return its path.
    QTemporaryDir dir;
    QFile file(dir.filePath("note.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("imported");
    file.close();
    QApplication::clipboard()->setText("on the clipboard");
    ScriptedFileDialogs dialogs;
    dialogs.answer(file.fileName());
    auto form = openWindow();
    choosePage(*form, "TabSheetNotes");
    form->notesMemo()->setPlainText("ab");
    QTextCursor caret = form->notesMemo()->textCursor();
    // Position 1 puts the caret between "a" and "b", so the text goes in there.
    caret.setPosition(1);
    form->notesMemo()->setTextCursor(caret);
    form->NotesImportClick();
    EXPECT_EQ(form->notesMemo()->toPlainText(), "aimportedb");
    // The clipboard keeps the text set before, so the import does not pass through it.
    EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard");
}

TEST_F(PatientWindow, DefaultSettingsEditTheTemplateWithoutTheOtherPages) {
    // In default-settings mode the window edits the template row whose CODE is "0".
    TPatientForm form(files, nullptr, ui::TChildForm::Lifetime::Kept);
    form.setDefaultSettingsMode(true);
    form.FormSetup();
    EXPECT_EQ(form.TablePatient()->asString("CODE"), "0");
    EXPECT_EQ(form.windowTitle(), kDefaultPatientCaption);
    for (const char* name : {"TabSheetFamily", "TabSheetChart", "TabSheetNotes", "TabSheetHistory",
                             "TabSheetRecall", "TabSheetAppts", "TabSheetImages"})
        EXPECT_FALSE(form.pageControl()->isTabVisible(
            form.pageControl()->indexOf(form.page(QLatin1String(name)))))
            << name;
    // Page 2 stays visible. The listed pages are hidden.
    EXPECT_TRUE(form.pageControl()->isTabVisible(1));
    // Alt+PageDown, which moves to the next patient in a normal window, must leave the template
    // row in place.
    QTest::keyClick(edit(form, "LASTNAME"), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(form.TablePatient()->asString("CODE"), "0");
    type(edit(form, "CITY"), "Springfield");
    form.BitBtnOKClick();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "0", "CITY"), "Springfield");
}

// Alt+PageDown moves from BAK01 to BAK02. Ctrl+PageUp returns to BAK01, and the status line
// follows.
TEST_F(PatientWindow, NavigationKeysMoveThroughThePatients) {
    auto form = openWindow();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(edit(*form, "LASTNAME"), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(form->TablePatient()->asString("CODE"), "BAK02");
    QTest::keyClick(edit(*form, "LASTNAME"), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->TablePatient()->asString("CODE"), "BAK01");
    EXPECT_EQ(form->statusText()->text(), "Anna Baker (BAK01)");
}

TEST_F(PatientWindow, DateSpinButtonsStepTheFieldADay) {
    add(TableNo::Patient, {{"CODE", "SEEN1"}, {"LASTNAME", "Seen"}, {"FIRST_DATE", "3/1/2026"}});
    auto form = openWindow("SEEN1");
    QLineEdit* first = edit(*form, "FIRST_DATE");
    // The date edit's parent holds the list of tool buttons, which includes the spin button.
    auto* spin = first->parentWidget()->findChild<QToolButton*>();
    ASSERT_NE(spin, nullptr);
    // One up step from 3/1/2026 starts an edit and, once posted, stores 2 March as "20260302".
    emit first->parentWidget()->findChild<ui::SpinButton*>()->upClick();
    EXPECT_EQ(form->patientSource()->state(), ui::DataSetState::Edit);
    ASSERT_TRUE(form->postPatient());
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "SEEN1", "FIRST_DATE"), "20260302");
}

TEST_F(PatientWindow, SearchMovesToThePatientChosenInItsOwnList) {
    auto form = openWindow();
    onNextModal<ui::TPatientList>([](ui::TPatientList* list) {
        // A list opened for searching shows no New button.
        EXPECT_TRUE(list->newButton()->isHidden());
        list->findEdit()->setText("BAK02");
        list->okButton()->click();
    });
    form->BitBtnSearchClick();
    EXPECT_EQ(form->TablePatient()->asString("CODE"), "BAK02");
    // After the search, the shared patient cursor is back on the CODE index.
    EXPECT_EQ(shared(TableNo::Patient).indexName(), "CODE");
}

TEST_F(PatientWindow, HelpShowsThePatientWindowsPage) {
    // Records the help page asked for instead of showing it.
    RecordedHelpPages pages;
    auto form = openWindow();
    auto* help = form->findChild<QPushButton*>("BitBtnHelp");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(pages.shown, TPatientForm::kHelpContext);
}

// A reminder window as the reminders' own will be: a record window over its own cursor.
class ReminderWindow : public QWidget, public ui::RecordWindow {
public:
    // m_cursor is declared before m_source, so it is set first and the pointer handed to the
    // source is valid. It is also destroyed after the source.
    explicit ReminderWindow(std::unique_ptr<db::Cursor> cursor)
        : m_cursor(std::move(cursor)), m_source(m_cursor.get()) {}
    void SetStartCode(const QString&) override {}
    // Counts setups, so a test can tell whether one window was set up again or a second one was
    // made.
    void FormSetup() override { ++setUps; }
    void NewRecord() override { EXPECT_TRUE(m_source.append().ok()); }
    bool GotoRecord(uint32_t record) override { return m_source.goTo(record).ok(); }
    ui::TCallBack& CallBack() override { return m_callBack; }
    ui::DataSource* RecordSource() override { return &m_source; }
    int setUps = 0;

private:
    std::unique_ptr<db::Cursor> m_cursor;
    ui::DataSource m_source;
    ui::TCallBack m_callBack;
};

TEST_F(PatientWindow, RemindersPageOpensTheReminderWindowOnANewOrTheChosenReminder) {
    add(TableNo::Recall, {{"PATIENT", "BAK01"}, {"DATE", "3/12/2026"}, {"DESC", "Cleaning"}});
    SetDefaultProvider("DR1");
    ui::WindowFactory factory(nullptr);
    ReminderWindow* reminders = nullptr;
    // The creator makes the reminder window over its own recall cursor on the PATIENT index and
    // keeps a pointer to it.
    factory.setCreator(72, [&] {
        reminders = new ReminderWindow(own(TableNo::Recall, "PATIENT"));
        return reminders;
    });
    TPatientForm form(files, &factory, ui::TChildForm::Lifetime::Kept);
    form.StartCode = "BAK01";
    form.FormSetup();
    choosePage(form, "TabSheetRecall");
    // false opens the selected Cleaning reminder and sends the patient window back to page 1.
    form.reminderClick(false);
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(reminders->RecordSource()->cursor()->asString("DESC"), "Cleaning");
    EXPECT_EQ(form.pageControl()->currentIndex(), 0);
    choosePage(form, "TabSheetRecall");
    // true inserts a reminder filled with the patient, its responsible party and the default
    // provider DR1.
    form.reminderClick(true);
    db::Cursor* row = reminders->RecordSource()->cursor();
    EXPECT_EQ(row->state(), db::CursorState::Insert);
    EXPECT_EQ(row->asString("PATIENT"), "BAK01");
    EXPECT_EQ(row->asString("CLIENT"), "BAK01");
    EXPECT_EQ(row->asString("EMPLOYEE"), "DR1");
    // A count of 2 shows that the second click set up the window made by the first. A second
    // window would count only 1.
    EXPECT_EQ(reminders->setUps, 2);
    // The open insert is cancelled before the window, which nothing else frees, is deleted.
    reminders->RecordSource()->cancel();
    delete reminders;
    ClearLogon();
}

TEST_F(PatientWindow, NotesPrintUnderTheLastName) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("notes.pdf");
    // The printer writes to a PDF file. Installing it sends the window's print there, and it is
    // removed again right after the print.
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    auto form = openWindow();
    form->notesMemo()->setPlainText("Allergic to latex");
    form->NotesPrintClick();
    ReportPrinterDialogs::install(nullptr);
    // pdftotext pulls the PDF's text so the title and body can be checked.
    const QString text = QString::fromUtf8(RunTool("pdftotext", {pdf, "-"}));
    EXPECT_TRUE(text.contains("Baker Notes")) << text.toStdString();
    EXPECT_TRUE(text.contains("Allergic to latex")) << text.toStdString();
}

TEST_F(PatientWindow, AnExtraInstanceHandsItsCodeBackAndFreesItself) {
    // A data source over the fixture's shared patient cursor, on its first row, takes the code
    // handed back.
    ui::DataSource target(&shared(TableNo::Patient));
    ASSERT_TRUE(shared(TableNo::Patient).first().ok());
    // FreedOnClose makes the window delete itself once closed. The QPointer shows when that has
    // happened.
    QPointer<TPatientForm> form =
        new TPatientForm(files, nullptr, ui::TChildForm::Lifetime::FreedOnClose);
    bool returned = false;
    form->CallBack().SetTarget(&target, "REF_CODE");
    form->CallBack().setOnReturn([&returned] { returned = true; });
    form->StartCode = "BAK02";
    form->FormSetup();
    EXPECT_TRUE(form->FreeOnClose);
    // OK returns BAK02 into the target's REF_CODE, runs the return callback and closes. Sending
    // the deferred deletes then frees the window.
    form->BitBtnOKClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(returned);
    EXPECT_EQ(shared(TableNo::Patient).asString("REF_CODE"), "BAK02");
    // Cancelling drops the returned REF_CODE from the shared row.
    shared(TableNo::Patient).cancel();
}

}  // namespace
}  // namespace tolvenix::test
