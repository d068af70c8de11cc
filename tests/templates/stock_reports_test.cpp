/*
 * Runs each stock report definition through the custom report writer against a test practice and
 * checks the text and pictures it spools. The fixture points the program directory at the build
 * directory, so AddNewForms can merge the stock definitions into the practice. It adds contacts,
 * codes and an image record, and builds an appointment day-list table that tests reach through
 * dayList. Each test calls runToSpool with a report code, filters and CustomRunSettings, then
 * inspects the spooled rows directly or through CellTexts.
 */
#include "core/data/paths.h"
#include "patients/chart/chart_renderer.h"
#include "billing/deposit/deposit_table.h"
#include "report_practice.h"
#include "schedule/day_print_table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

using test::CellTexts;

// The stock definitions the build writes into the master files, merged into the practice as
// opening a practice does.
class StockReportsTest : public test::ReportPracticeTest {
protected:
    // The base fixture must set up the practice before the program directory is changed and the
    // forms are merged into it.
    void SetUp() override {
        ReportPracticeTest::SetUp();
        m_savedProgram = ProgramDir();
        // AddNewForms reads the stock definitions from the program directory, so that directory is
        // set first.
        SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
        ASSERT_TRUE(practice.files.AddNewForms());
        // The contact types give the list and label reports something to filter on: INS1 is type
        // I, C1 type C, and B1 type B.
        add(TableNo::Contact, {{{"CODE", "INS1"}, {"TYPE", "I"}, {"COMPANY", "Delta Plan"}, {"CITY", "Albany"}},
                               {{"CODE", "C1"}, {"TYPE", "C"}, {"LASTNAME", "Cole"}, {"FIRSTNAME", "Ann"}},
                               {{"CODE", "B1"}, {"TYPE", "B"}, {"COMPANY", "Lab Works"}}});
        // D1110 is a charge code with a fee and PAY is a payment code, so CODELIST can show one
        // and leave out the other.
        add(TableNo::Code, {{{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"DESC", "Prophylaxis"}, {"FEE", "85"}},
                            {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}, {"DESC", "Payment"}}});
        // The appointment book's day-list work table of the shown day.
        auto fields = db::parseFieldList(kDayPrintFields);
        ASSERT_TRUE(fields.ok());
        const std::string dayPath = QFile::encodeName(path("SCHED00.dbf")).toStdString();
        // Creates the day-list table from kDayPrintFields at the practice path SCHED00.dbf.
        ASSERT_TRUE(db::createTable(dayPath, *fields));
        {
            // The rows are written through an exclusive cursor inside this block. The cursor
            // closes at the end of the block, before the table is reopened shared.
            auto day = db::Cursor::open(dayPath, db::AccessMode::Exclusive);
            ASSERT_TRUE(day.ok());
            ASSERT_TRUE(test::addRow(**day, {{"EMPLOYEE", "DR1"}, {"TIME", "930"}, {"TIME_STR", "9:30 am"},
                                             {"PATIENT", "P1"}, {"DESC", "Cleaning"}, {"STATUS", "Confirmed"},
                                             {"NOTES", "Bring x-rays"}}));
            // The second appointment slot has only a time, giving the schedule an empty slot to
            // print.
            ASSERT_TRUE(test::addRow(**day, {{"EMPLOYEE", "DR1"}, {"TIME", "945"}, {"TIME_STR", "9:45 am"}}));
            // The MASTER tag orders the day list by TIME.
            ASSERT_TRUE((*day)->table().addIndexTag("MASTER", "TIME", false));
        }
        auto opened = db::Cursor::open(dayPath, db::AccessMode::Shared);
        ASSERT_TRUE(opened.ok());
        // The shared cursor is kept open for the whole test, so a report run can read the table
        // through a raw pointer.
        dayList = std::move(*opened);
        add(TableNo::Images, {{{"PATIENT", "P1"}, {"SEQUENCE", "2"}, {"CATEGORY", "XRAY"}}});
    }
    void TearDown() override {
        // Restores the program directory saved in SetUp, so later tests see the original.
        SetProgramDir(m_savedProgram);
        ReportPracticeTest::TearDown();
    }
    // Program directory in use before SetUp changed it.
    QString m_savedProgram;
    // Open shared cursor on the day-list table. Reports reach it through settings.DayListTable.
    std::unique_ptr<db::Cursor> dayList;
};

TEST_F(StockReportsTest, EveryStockDefinitionPrintsWhatItsCallerExpects) {
    const struct {
        const char* code;
        QStringList expected;
        QStringList absent;
    } cases[] = {
        {"PATIENTS", {"Patient List", "Smith", "Report Count: 6", "160.75"}, {}},
        {"GUARANTOR", {"Guarantor List", "Guarantor", "Payer"}, {"Cole"}},
        {"INSURANCE", {"Insurance Companies", "Delta Plan"}, {"Lab Works"}},
        {"COMPANY", {"Other Companies", "Lab Works"}, {"Delta Plan"}},
        {"CONTACT", {"Contacts", "Cole"}, {"Guarantor"}},
        {"CODELIST", {"Procedure Codes", "Prophylaxis", "85.00"}, {"Payment"}},
        {"BILLCODES", {"Billing Codes", "Prophylaxis", "Payment"}, {}},
        {"LABELS", {"Anna Smith", "Fay Adams"}, {}},
        {"GUARLABEL", {" Guarantor", " Payer"}, {"Ann Cole"}},
        {"INSLABEL1", {"Delta Plan"}, {}},
        {"ADDLABEL", {"Ann Cole"}, {}},
        {"SCHEDULE", {"Appointment Schedule for February 14, 2026", "9:30 am",
                      "Cleaning", "Confirmed", "Bring x-rays", "9:45 am"}, {}},
        {"CHART1", {"Tooth Chart", "Anna Smith (P1)"}, {}},
        {"PERIO", {"Periodontal Chart", "Anna Smith (P1)"}, {}},
        {"IMAGE", {"Patient: P1", "Category: XRAY"}, {}},
    };
    // Each case checks that its expected texts appear in the spooled cells and that its absent
    // texts do not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CustomRunSettings settings;
        // The report date is fixed at 2/14/2026, which the schedule heading prints.
        settings.ReportDate = QDateTime(QDate(2026, 2, 14), QTime(8, 0));
        settings.AskFirstLabel = false;
        std::array<ReportFilter, 5> filters;
        // The lists and labels of addresses carry their type filter in the definition.
        if (auto def = FindPrintableReport(practice.files, c.code); def && !def->FltrFile[0].isEmpty())
            filters[0] = MakeReportFilter(def->FltrFile[0], def->FltrFld[0], def->FltrOp[0], def->FltrVal[0]);
        // The patient window fills in the picture's patient and sequence.
        if (QString(c.code) == "IMAGE") {
            filters[0] = MakeReportFilter("Image", "PATIENT", kFilterEqual, "P1");
            filters[1] = MakeReportFilter("Image", "SEQUENCE", kFilterEqual, "2");
        }
        // The chart reports print one patient, so they are run for a single record.
        if (QString(c.code) == "CHART1" || QString(c.code) == "PERIO") settings.SingleRecord = 1;
        settings.DayListTable = dayList.get();
        CustomRunResult result;
        const QStringList cells = CellTexts(runToSpool(c.code, filters, settings, &result));
        EXPECT_EQ(result, CustomRunResult::Done);
        // A report that shows a message is counted as a failure, and the last message's text is
        // printed with it.
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        const QString all = cells.join('\n');
        for (const QString& text : c.expected) EXPECT_TRUE(all.contains(text)) << text.toStdString() << "\n" << all.toStdString();
        for (const QString& text : c.absent) EXPECT_FALSE(all.contains(text)) << text.toStdString();
        // Clears messages so one report's messages cannot fail the next case.
        messages.clear();
    }
}

// A patient with nothing charted has an empty chart field, yet the chart page shows every tooth:
// the printout draws the same chart, not its heading alone.
TEST_F(StockReportsTest, TheChartReportsDrawTheChartOfAPatientWithNothingMarked) {
    // No filter is set, and neither chart report's cases had a picture added for it. The drawn
    // chart picture must still appear in the spool.
    for (const char* code : {"CHART1", "PERIO"}) {
        SCOPED_TRACE(code);
        CustomRunSettings settings;
        settings.SingleRecord = 1;
        settings.AskFirstLabel = false;
        CustomRunResult result;
        const QList<SpoolRow> rows = runToSpool(code, {}, settings, &result);
        EXPECT_EQ(result, CustomRunResult::Done);
        // Finds the first picture row that actually carries an image.
        const auto picture = std::find_if(rows.begin(), rows.end(), [](const SpoolRow& r) {
            return r.Code == kSpoolPicture && !r.Picture.isNull();
        });
        ASSERT_NE(picture, rows.end());
        // The spooled picture is the same size as a newly created chart picture.
        EXPECT_EQ(picture->Picture.size(), chart::NewChartPicture().size());
        EXPECT_GT(picture->Width, 300.0) << "six inches across the page";
    }
}

// A heading's second line stands below the practice name in its large font, not on it: the
// name's line alone starts the page, so it would advance by the base size only.
TEST_F(StockReportsTest, TheSecondHeadingLineStandsClearOfThePracticeName) {
    const struct {
        const char* code;
        const char* second;
    } cases[] = {{"CHART1", "Tooth Chart"},
                 {"PERIO", "Periodontal Chart"},
                 {"SCHEDULE", "Appointments for"}};
    // Each case finds the row of the practice name and of the second heading line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CustomRunSettings settings;
        settings.SingleRecord = 1;
        settings.AskFirstLabel = false;
        settings.DayListTable = dayList.get();
        const QList<SpoolRow> rows = runToSpool(c.code, {}, settings);
        // Returns the row of the first text row starting with the given text, or -1 when none
        // does.
        const auto row = [&](const QString& text) {
            for (const SpoolRow& r : rows)
                if (r.Code == kSpoolText && r.Text.startsWith(text)) return r.Row;
            return -1.0;
        };
        const double name = row("Maple Street Dental");
        ASSERT_GE(name, 0);
        ASSERT_GE(row(c.second), 0);
        // The 14-point name's own line height.
        EXPECT_GE(row(c.second) - name, 17);
    }
}

TEST_F(StockReportsTest, TheDepositSheetReadsTheDepositWorkTable) {
    // CHK is a payment code, so the transaction added below is counted as a cheque on the deposit.
    add(TableNo::Code, {{{"CODE", "CHK"}, {"CODE_TYPE", "PP"}, {"DESC", "Check payment"}}});
    {
        auto lines = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(lines.ok());
        // A -40 payment on invoice 5, dated the deposit's day of 3/9/2026.
        ASSERT_TRUE(test::addRow(**lines, {{"INVOICE", "5"}, {"PATIENT", "P2"}, {"DATE", "3/9/2026"},
                                           {"CODE", "CHK"}, {"EXTENDED", "-40"}}));
        ASSERT_TRUE((*lines)->edit());
        // The cheque's note is stored in the line's NOTES memo. The deposit sheet's Check column
        // must print it.
        ASSERT_TRUE((*lines)->setMemoText("NOTES", "Walker, Nancy"));
        ASSERT_TRUE((*lines)->post());
    }
    StoreBankDetails(practice.files, "First Harbor Bank", "0042-7731");
    // Builds the deposit table in the test folder with 125.50 of cash for 3/9/2026.
    auto built = BuildDepositTable(practice.files, {125.5, QDate(2026, 3, 9), m_dir.path()});
    ASSERT_TRUE(built.ok()) << built.status().message();
    const QString path = built->path;
    // Closes the builder's cursor so the table can be reopened shared for the report.
    built->cursor.reset();
    auto deposit = db::Cursor::open(QFile::encodeName(path).toStdString(), db::AccessMode::Shared);
    ASSERT_TRUE(deposit.ok());
    // The report reads the deposit rows in KEY order.
    ASSERT_TRUE((*deposit)->setIndex("KEY"));
    CustomRunSettings settings;
    settings.DepositTable = deposit->get();
    CustomRunResult result;
    const QStringList cells = CellTexts(runToSpool("DEPOSIT", {}, settings, &result));
    EXPECT_EQ(result, CustomRunResult::Done);
    EXPECT_TRUE(cells.contains("Bank Deposit Sheet"));
    EXPECT_TRUE(cells.contains("First Harbor Bank")) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains("Account Number:0042-7731"));
    EXPECT_EQ(cells.count("125.50"), 1);  // the cash row
    // The total is the cash plus the 40 cheque: 125.50 + 40 = 165.50.
    EXPECT_TRUE(cells.contains("165.50"));  // the total
    // The Check column shows the cheque's note, not the key the rows are grouped by.
    EXPECT_TRUE(cells.contains("Walker, Nancy"));
    // The cheque's note must not print joined to the CHECK grouping key.
    EXPECT_FALSE(cells.join('|').contains("CHECKWalker"));
}

}  // namespace
}  // namespace tolvenix
