// Every stock report reached the way an office reaches it: from its menu item, speed button or
// the button of the window that prints it, printed through the print window's Print to a PDF
// file on the sample practice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "billing/ui/deposit/bank_deposit_form.h"
#include "core/report_test_support.h"
#include "core/reports/report_printer.h"
#include "patients/images/image_collection.h"
#include "patients/ui/chart/tooth_chart_panel.h"
#include "patients/ui/images/image_collection_view.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/patient_form.h"
#include "schedule/ui/schedule_form.h"
#include "templates/ui/claims/print_insurance_form.h"
#include "templates/ui/custom_print_form.h"
#include "templates/ui/label_options_form.h"
#include "whole_program.h"

namespace tolvenix::test {
namespace {

using ui::Command;

// The newest child window of a kind, nullptr when none is open.
template <class T>
T* newest(ui::TMainForm& main) {
    // CreationOrder lists the oldest window first, so walking it from the back returns the most
    // recently created one. The cast is made on the sub-window itself, so T must be the window's
    // own class. A hidden window of the kind is passed over in favour of an older visible one.
    const QList<QMdiSubWindow*> children = main.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto* window = qobject_cast<T*>(*it); window && window->isVisible()) return window;
    return nullptr;
}

// The caption is compared exactly, ampersand included: "&Print" matches, "Print" does not. The
// first visible button in findChildren order wins, and a hidden button with the same caption is
// skipped.
QPushButton* buttonOf(QWidget* window, const QString& caption) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == caption && button->isVisible()) return button;
    return nullptr;
}

// Clicks the print button of the newest print window of a kind; false when there is none or it
// is disabled.
template <class T>
bool clickPrint(ui::TMainForm& main, const QString& caption) {
    T* window = newest<T>(main);
    QPushButton* print = window ? buttonOf(window, caption) : nullptr;
    // Missing and disabled are both reported as false instead of clicked, so the caller's
    // assertion stops the case at the print window rather than later at a PDF that was never
    // written.
    if (!print || !print->isEnabled()) return false;
    print->click();
    return true;
}

// The words of a PDF that reach left of `left` or right of `right` (points), with their place.
QStringList wordsOutside(const QString& pdf, double left, double right) {
    // With -bbox, pdftotext writes each word as an element carrying its box in points, and "-"
    // sends that text to standard output for RunTool to return.
    const QString boxes = QString::fromUtf8(RunTool("pdftotext", {"-bbox", pdf, "-"}));
    // Captures xMin, xMax and the word's text up to the next '<'; the y values are matched but not
    // kept. It is static so it is compiled once across calls.
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)<"));
    QStringList outside;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double from = m.captured(1).toDouble(), to = m.captured(2).toDouble();
        // One point of slack on each side. With a 0.5 inch margin the bounds are 36 and 576, so a
        // word from 35.5 to 80 passes, while one from 34.9 is listed as "word (34.9 to 80)".
        if (from < left - 1 || to > right + 1) outside << QStringLiteral("%1 (%2 to %3)").arg(m.captured(3)).arg(from).arg(to);
    }
    return outside;
}

// The fixture's SetUp adds two contact rows to the sample practice before each test runs.
class StockReportRoutes : public WholeProgram {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        // An ASSERT failing in the base SetUp only returns from that function, so this check keeps
        // rows from being appended to a practice that never opened.
        if (HasFatalFailure()) return;
        // The sample practice has insurers and guarantors only; a contact and another company
        // give the address lists and labels of those kinds a row.
        auto contacts = cursor(tablePath(TableNo::Contact));
        ASSERT_NE(contacts, nullptr);
        // Pairs are (TYPE, CODE): a "C" row coded COLE and a "B" row coded LABWORKS. Only the "B"
        // row gets a company, "Lab Works", which the COMPANY case looks for; "Ann Cole" serves the
        // CONTACT and ADDLABEL cases.
        for (const auto& row : std::initializer_list<std::pair<const char*, const char*>>{{"C", "COLE"}, {"B", "LABWORKS"}}) {
            ASSERT_TRUE(contacts->append());
            ASSERT_TRUE(contacts->setString("CODE", row.second));
            ASSERT_TRUE(contacts->setString("TYPE", row.first));
            ASSERT_TRUE(contacts->setString("FIRSTNAME", "Ann"));
            ASSERT_TRUE(contacts->setString("LASTNAME", "Cole"));
            ASSERT_TRUE(contacts->setString("COMPANY", std::string(row.first) == "B" ? "Lab Works" : ""));
            ASSERT_TRUE(contacts->setString("CITY", "Albany"));
            ASSERT_TRUE(contacts->post());
        }
    }

    // The patient window, opened from Lists > Patients on the list's first patient, with one
    // picture filed for that patient.
    ui::TPatientForm* openPatient(RunningProgram& program) {
        // Registered before the trigger, because the patient list is modal and the trigger does
        // not return while it is up. Its OK takes the list's current row.
        onNextModal<ui::TPatientList>([](ui::TPatientList* list) { list->okButton()->click(); });
        program.main->menuAction(Command::ListPatients)->trigger();
        ui::TPatientForm* form = newest<ui::TPatientForm>(*program.main);
        // A window without a patient table means no patient was picked, and the image step would
        // have no code to file under.
        if (!form || !form->TablePatient()) return nullptr;
        auto images = cursor(tablePath(TableNo::Images));
        if (!images) return nullptr;
        patients::ImageCollection pictures(images.get());
        // A small 40 by 30 picture is encoded to JPEG in memory. Its "XRAY" category is the text
        // the IMAGE case expects on its page.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        const QString code = QString::fromStdString(form->TablePatient()->asString("CODE"));
        if (!pictures.showPatient(code) || !pictures.addImages({jpeg}, QStringLiteral("XRAY"))) return nullptr;
        return form;
    }
};

// Each stock report code, the way to it and what its pages must show. Every way ends in the
// print window of the report being printed to the PDF printer.
TEST_F(StockReportRoutes, EveryStockReportPrintsFromItsOwnMenuItemOrButtonToPdf) {
    RunningProgram program;
    ASSERT_FALSE(program.files.StartupFailed);
    ui::TMainForm& main = *program.main;
    main.show();

    // The first patient of the patient list, the first guarantor and insurer by name.
    const auto firstName = [this](int table, const char* tag, const char* type, const char* field) {
        auto c = cursor(tablePath(table));
        if (!c || !c->setIndex(tag)) return QString();
        for (auto s = c->first(); s && !c->eof(); s = c->next())
            if (!type || c->asString("TYPE") == type) return QString::fromStdString(c->asString(field)).trimmed();
        return QString();
    };
    const QString guarantor = firstName(TableNo::Contact, "ZIP", "G", "LASTNAME");
    const QString insurer = firstName(TableNo::Contact, "ZIP", "I", "COMPANY");
    const QString patient = firstName(TableNo::Patient, "ZIP", nullptr, "LASTNAME");
    // The lists of people show the home phone, the number the patient window shows first.
    const QString patientPhone = firstName(TableNo::Patient, "ZIP", nullptr, "PHONE_HOME");
    const QString guarantorPhone = firstName(TableNo::Contact, "ZIP", "G", "PHONE_HOME");
    // An empty string is contained in any text, so an expected value left empty would pass every
    // check below and prove nothing.
    ASSERT_FALSE(guarantor.isEmpty() || insurer.isEmpty() || patient.isEmpty());
    ASSERT_FALSE(patientPhone.isEmpty() || guarantorPhone.isEmpty());

    // The custom print window the item opened, on the item's code, printed.
    const auto customPrint = [&main](const QString& code) {
        // An ASSERT here returns only from this lambda, so the rest of the calling closure still
        // runs; the case then fails on the missing PDF.
        ui::TCustomPrintForm* form = newest<ui::TCustomPrintForm>(main);
        ASSERT_NE(form, nullptr) << "no print window";
        EXPECT_EQ(form->MaskEditReport->text(), code);
        // Label sheets ask where the first free label is: the sheet is new.
        onNextModal<ui::TLabelOptionsForm>([](ui::TLabelOptionsForm* options) { options->accept(); });
        ASSERT_TRUE(clickPrint<ui::TCustomPrintForm>(main, QStringLiteral("&Print")));
    };
    // Each call builds a closure holding its own command and code, so every entry in cases prints
    // a different report through the same steps.
    const auto menu = [&main, customPrint](Command command, const QString& code) {
        return [&main, customPrint, command, code] {
            ASSERT_TRUE(main.menuAction(command) && main.menuAction(command)->isEnabled());
            main.menuAction(command)->trigger();
            customPrint(code);
        };
    };
    // Shared by reference between the chart and IMAGE closures. The patient window is opened, and
    // its one picture filed, by whichever of them runs first, and the others reuse it.
    ui::TPatientForm* patientWindow = nullptr;
    const auto chart = [&](bool periodontal, const QString& code) {
        return [&, periodontal, code] {
            if (!patientWindow) patientWindow = openPatient(program);
            ASSERT_NE(patientWindow, nullptr);
            patientWindow->pageControl()->setCurrentWidget(patientWindow->page("TabSheetChart"));
            auto* panel = patientWindow->findChild<ui::ToothChartPanel*>();
            ASSERT_NE(panel, nullptr);
            // The button toggles between the two chart views, so it is clicked only when the
            // current view differs from the one asked for.
            if (panel->periodontalView() != periodontal) panel->BitBtnRest->click();
            ASSERT_TRUE(panel->BitBtnPrintChart->isEnabled());
            panel->BitBtnPrintChart->click();
            customPrint(code);
        };
    };

    const struct {
        const char* code;
        const char* route;
        std::function<void()> print;
        QStringList expected;
        double margin;  // inches, left and right: no text beyond them
    } cases[] = {
        {"PATIENTS", "Reports > Lists > Patients", menu(Command::ReportListPatients, "PATIENTS"), {"Patient List", patient, patientPhone}, 0.5},
        {"GUARANTOR", "Reports > Lists > Guarantors", menu(Command::ReportListGuarantors, "GUARANTOR"), {"Guarantor List", guarantor, guarantorPhone}, 0.5},
        {"INSURANCE", "Reports > Lists > Insurance Companies", menu(Command::ReportListInsuranceCompanies, "INSURANCE"), {"Insurance Companies", insurer}, 0.5},
        {"COMPANY", "Reports > Lists > Other Companies", menu(Command::ReportListOtherCompanies, "COMPANY"), {"Other Companies", "Lab Works"}, 0.5},
        {"CONTACT", "Reports > Lists > Contacts", menu(Command::ReportListContacts, "CONTACT"), {"Contacts", "Cole"}, 0.5},
        {"CODELIST", "Reports > Lists > Procedure Codes", menu(Command::ReportListProcedureCodes, "CODELIST"), {"Procedure Codes"}, 0.5},
        {"BILLCODES", "Reports > Lists > Billing Codes", menu(Command::ReportListBillingCodes, "BILLCODES"), {"Billing Codes"}, 0.5},
        {"LABELS", "Reports > Labels > Patients", menu(Command::LabelsPatients, "LABELS"), {patient}, 0.19},
        {"GUARLABEL", "Reports > Labels > Guarantors", menu(Command::LabelsGuarantors, "GUARLABEL"), {guarantor}, 0.19},
        {"INSLABEL1", "Reports > Labels > Insurance Companies", menu(Command::LabelsInsuranceCompanies, "INSLABEL1"), {insurer}, 0.19},
        {"ADDLABEL", "Reports > Labels > Contacts", menu(Command::LabelsContacts, "ADDLABEL"), {"Ann Cole"}, 0.19},
        {"DEPOSIT", "Reports > Bank Deposit Sheet, OK",
         [&] {
             main.menuAction(Command::BankDepositSheet)->trigger();
             // The dialog is window-modal: the menu item returns while it is up.
             auto* dialog = main.findChild<ui::TBankDepositForm*>();
             ASSERT_TRUE(dialog && dialog->isVisible());
             dialog->findChild<QLineEdit*>("EditCash")->setText("125.50");
             buttonOf(dialog, "&OK")->click();
             customPrint("DEPOSIT");
         },
         {"Bank Deposit Sheet", "125.50"}, 0.5},
        {"SCHEDULE", "Activities > Appointments, the book's Print button",
         [&] {
             main.menuAction(Command::Appointments)->trigger();
             auto* book = newest<ui::TScheduleForm>(main);
             ASSERT_NE(book, nullptr);
             QToolButton* print = book->button(QStringLiteral("Print appointments & tasks"));
             ASSERT_TRUE(print && print->isEnabled());
             print->click();
             customPrint("SCHEDULE");
         },
         {"Appointment"}, 0.5},
        {"IMAGE", "Lists > Patients, OK, the Images page's Print",
         [&] {
             if (!patientWindow) patientWindow = openPatient(program);
             ASSERT_NE(patientWindow, nullptr);
             patientWindow->pageControl()->setCurrentWidget(patientWindow->page("TabSheetImages"));
             auto* view = patientWindow->findChild<patients::ImageCollectionView*>();
             ASSERT_NE(view, nullptr);
             ASSERT_GT(view->list()->count(), 0);
             // Row 0 is the picture openPatient filed; selecting it is what the check on the Print
             // button's state relies on.
             view->list()->setCurrentRow(0);
             ASSERT_TRUE(view->printButton()->isEnabled());
             view->printButton()->click();
             customPrint("IMAGE");
         },
         {"XRAY"}, 0.75},
        {"CHART1", "the patient window's Chart page, Print", chart(false, "CHART1"), {"Tooth Chart"}, 0.75},
        {"PERIO", "the Chart page in its periodontal view, Print", chart(true, "PERIO"), {"Periodontal Chart"}, 0.75},
        {"STATEMENT", "Activities > Print Statements, Print",
         [&] {
             main.menuAction(Command::PrintStatements)->trigger();
             // TChildForm matches any child window, so newest returns the window the menu item
             // just opened, as long as it is visible.
             ASSERT_TRUE(clickPrint<ui::TChildForm>(main, "&Print"));
         },
         {"STATEMENT"}, 0.5},
        {"LEDGER", "Reports > Patient Ledger, Print",
         [&] {
             main.menuAction(Command::PatientLedger)->trigger();
             ASSERT_TRUE(clickPrint<ui::TChildForm>(main, "&Print"));
         },
         {"Patient Ledger"}, 0.5},
        {"PATAGING", "Reports > Patient Aging, Print",
         [&] {
             main.menuAction(Command::PatientAging)->trigger();
             ASSERT_TRUE(clickPrint<ui::TChildForm>(main, "&Print"));
         },
         {"Patient Aging", "Aged to"}, 0.5},
        {"INSAGING", "Reports > Insurance Aging, Print",
         [&] {
             main.menuAction(Command::InsuranceAging)->trigger();
             ASSERT_TRUE(clickPrint<ui::TChildForm>(main, "&Print"));
         },
         {"Insurance Aging", "Aged to"}, 0.5},
        {"DENTAL", "the Print Insurance Claims speed button, Print Claims",
         [&] {
             ASSERT_NE(main.speedButton("Print Insurance Claims"), nullptr);
             main.speedButton("Print Insurance Claims")->click();
             auto* claims = newest<ui::TPrintInsuranceForm>(main);
             ASSERT_NE(claims, nullptr);
             EXPECT_EQ(claims->MaskEditForm->text(), "DENTAL");
             claims->CheckBoxLabels->setChecked(false);
             ASSERT_TRUE(clickPrint<ui::TPrintInsuranceForm>(main, "&Print Claims"));
         },
         {"Claim for bill", "Balance due"}, 0.4},
    };
    // Each case prints to a PDF of its own, named after its code, in the practice's data folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " from " + c.route);
        const QString pdf = dataFile(QString::fromLatin1(c.code) + ".pdf");
        PdfReportPrinter printer(pdf, 0, 0, 100);
        // Installed only around the print steps, so the print window's Print writes to this PDF
        // printer; removed before the checks so nothing later prints to it.
        ReportPrinterDialogs::install(&printer);
        // Cleared per case, so any message shown while this case prints is reported as a failure
        // against this case alone.
        m_messages.clear();
        c.print();
        QApplication::processEvents();
        ReportPrinterDialogs::install(nullptr);
        for (const Message& shown : m_messages.shown()) ADD_FAILURE() << shown.text.toStdString();
        ASSERT_TRUE(QFile::exists(pdf)) << "nothing printed";
        const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
        // The count's first digit must be 1 to 9: "Pages: 0" fails, while "Pages: 12" passes.
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+[1-9]"))) << info.toStdString();
        // -layout keeps words of a line together in their printed order, so a phrase such as "Aged
        // to" can be found as one string.
        const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
        // Margins are in inches and the page is taken as 8.5 inches wide. A 0.19 inch label margin
        // gives bounds of about 13.7 and 598.3 points.
        for (const QString& word : wordsOutside(pdf, c.margin * 72, (8.5 - c.margin) * 72))
            ADD_FAILURE() << "beyond the margins: " << word.toStdString();
        // On a miss, the first 3000 characters of the page text are printed to show what came out
        // instead.
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in\n" << text.left(3000).toStdString();
    }
}

}  // namespace
}  // namespace tolvenix::test
