// The claim reader: a claim template printed for the claims of a run, on the recording writer
// (the spool) or as a text file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../template_test_support.h"
#include "claim_practice.h"
#include "core/cdx_pages.h"
#include "core/damaged_number.h"
#include "core/data/paths.h"
#include "core/reports/report_printer.h"
#include "core/reports/report_text_file.h"
#include "templates/claims/claim_print.h"
#include "templates/claims/claim_printer.h"
#include "templates/field_display.h"

namespace tolvenix::test {
namespace {

// Claims for bill 7 of P1: DELTA primary, METLIFE secondary (insured G1), two charge lines
// with notes, a patient payment; only the first line's code has a fee row.
class ClaimPrinterTest : public ReportTest {
protected:
    ClaimPractice p;

    void SetUp() override {
        ReportTest::SetUp();
        p.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
        p.add(TableNo::Employee, {{{"EMPLOYEE", "DR1"}, {"LASTNAME", "Hale"}}});
        p.add(TableNo::InsuranceID, {{{"FILE_ID", "E"}, {"PROV_CODE", "DR1"}, {"INS_CODE", "METLIFE"},
                                      {"PROV_ID", "ML-555"}}});
        p.add(TableNo::Code, {{{"CODE", "D2150"}, {"CODE_TYPE", "CH"}, {"DESC", "Amalgam"},
                               {"ADA_CODE", "A2150"}}});
        p.add(TableNo::FeeDetail, {{{"BILL_CODE", "D2150"}, {"ADA_CODE", "A2150"}}});
        p.bill(7, {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GTYPE", "G"},
                   {"INS2_GUAR", "G1"}, {"INS1_ID", "D-100"}, {"INS2_ID", "M-200"}});
        p.lines(7, {{{"CODE", "D2150"}, {"DESC", "Amalgam, two surfaces"}, {"EXTENDED", "125"},
                     {"NOTES", "tooth 3"}},
                    {{"CODE", "PAY"}, {"EXTENDED", "-125.40"}},
                    {{"CODE", "D1110"}, {"EXTENDED", "80.5"}}});
    }

    struct Printed {
        ClaimRunResult result;
        QList<SpoolRow> rows;
        db::Status status;
    };

    Printed print(const QString& formData, ClaimRunOptions options = {}, bool plain = false,
                  const std::function<bool(QString*)>& confirmFile = {}) {
        Printed out;
        TReportForm writer;
        writer.SpoolMode = true;
        ClaimPrinter printer(p.practice.files, writer, options.Type, plain);
        ReportDefinition form;
        form.Desc = "Dental claim";
        form.FormData = formData;
        auto prepared = printer.prepare(form, confirmFile);
        EXPECT_TRUE(prepared.ok() && *prepared);
        options.MaxLines = printer.formOptions().MaxLines;
        EXPECT_TRUE(writer.BeginReport());
        ClaimRun run(p.practice.files, options);
        out.status = run.run(printer, &out.result);
        EXPECT_TRUE(writer.EndReport());
        if (writer.Document()) out.rows = writer.Document()->rows();
        return out;
    }
};

const char* kSections =
    "[FONTS]\nFont 1 = Arial, 10, Normal, Black\nFont 2 = Arial, 8, Bold, Black\n[ENDFONT]\n"
    "[INSURANCEFORM]\n[\"FORM\",0,0,0,LEFT,Font 1];\n[END]\n"
    "[PATIENTINFORMATION]\n"
    "[PATIENT:LASTNAME+\" \"+{PAGE}+\" \"+PRIMARY:COMPANY+\"/\"+SECONDARY:COMPANY,0,0,0,LEFT,Font 1];\n"
    "[\"ids \"+BILL:INS1_ID+\"/\"+BILL:INS2_ID+\" \"+GUARANTOR1:CODE+\"/\"+GUARANTOR2:CODE+\" \"+INSURANCEID:PROV_ID,0,0,0,LEFT,Font 1];\n"
    "[IF BILL:INS2_CODE=NULL]\n[\"no other\",0,0,0,LEFT,Font 1];\n[ENDIF]\n"
    "[END]\n"
    "[BILLINGDENTIST]\n[EMPLOYEE:LASTNAME+\" of \"+PRACTICE:NAME,0,0,0,LEFT,Font 2];\n[END]\n"
    "[SERVICE DETAIL]\n"
    "[DETAIL:CODE+\" \"+CODE:DESC+\" \"+FEE:ADA_CODE+\" \"+DETAIL:EXTENDED+\" \"+MONTH(DETAIL:DATE)+YY(DETAIL:DATE),0,0,0,LEFT,Font 1];\n"
    "[END]\n"
    "[CLAIMTOTAL]\n"
    "[{CHARGES}+\" \"+{PAYMENTS}+\" \"+{BALANCE}+\" \"+DOLLARS({PAYMENTS})+\".\"+CENTS({PAYMENTS})+\" \"+{NOTES1}+\"|\"+{NOTES2}+{NAME},0,0,0,LEFT,Font 1];\n"
    "[END]\n";

TEST_F(ClaimPrinterTest, ClaimsReadTheirFilesByRoleAndPrintTheirTotals) {
    ClaimRunOptions options;
    options.PatientPayments = true;
    options.Notes = true;
    const Printed out = print(kSections, options);
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    EXPECT_EQ(out.result.Claims, 2);
    const QString totals = QStringLiteral("%1 %2 %3 125.40 tooth 3|")
                               .arg(MoneyDisplayText(205.5), MoneyDisplayText(-125.40),
                                    MoneyDisplayText(80.1));
    // The claim for the secondary reads INS1 as its own insurer and INS2 as the primary; the
    // line whose code has no fee row prints a blank, never the row read before.
    const QStringList lines{"Hale of Maple Street Dental", "D2150 Amalgam A2150 125.00 0326",
                            "D1110   80.50 0326", totals};
    EXPECT_EQ(CellTexts(out.rows),
              QStringList({"Smith Page 1 Delta Dental/MetLife", "ids D-100/M-200 P1/G1 "}) + lines +
                  QStringList({"Smith Page 1 MetLife/Delta Dental", "ids M-200/D-100 G1/P1 ML-555"}) +
                  lines);
    // Each claim begins a page of its own.
    int feeds = 0;
    for (const SpoolRow& r : out.rows) feeds += r.Code == kSpoolPageFeed;
    EXPECT_EQ(feeds, 1);
}

// A search the template makes while a section prints (the provider, the line's fee) over a
// damaged index page ends the run after that section, with its failure: no later claim prints.
TEST_F(ClaimPrinterTest, AFailedSearchOfASectionEndsTheRun) {
    const struct {
        int table;
        const char* tag;
        const char* code;
    } cases[] = {{TableNo::Employee, "EMPLOYEE", "DR1"}, {TableNo::FeeDetail, "BILL_CODE", "D2150"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto rows = db::Cursor::open(p.practice.path(c.table), db::AccessMode::Shared);
        ASSERT_TRUE(rows.ok());
        const QString saved[] = {QString::fromStdString(p.practice.path(c.table)),
                                 QString::fromStdString(p.practice.path(c.table)).chopped(3) + "cdx"};
        QByteArray sound[2];
        for (int i = 0; i < 2; ++i) {
            QFile f(saved[i]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            sound[i] = f.readAll();
        }
        // Codes before the row's, so that the tag has leaves below its root.
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(addRow(**rows, {{c.tag, QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                         QLatin1Char('0'))}})
                            .ok());
        ASSERT_TRUE(moveTo(**rows, c.tag, c.code));
        const uint32_t recno = (*rows)->recordNumber();
        rows->reset();
        p.practice.files.closeAll();
        DamageLeafHolding(p.practice.path(c.table), c.tag, recno);
        p.practice.open();

        const Printed out = print(kSections);
        EXPECT_FALSE(out.status.ok());
        EXPECT_NE(out.status.message().find("damaged"), std::string::npos) << out.status.message();
        EXPECT_EQ(out.result.Claims, 0);
        EXPECT_EQ(CellTexts(out.rows).filter("Smith Page").size(), 1) << CellTexts(out.rows).join('|').toStdString();

        p.practice.files.closeAll();
        for (int i = 0; i < 2; ++i) {
            QFile f(saved[i]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(sound[i]) == sound[i].size());
        }
        p.practice.open();
    }
}

TEST_F(ClaimPrinterTest, ABillWithoutAnotherInsurerShowsNone) {
    ClaimPractice& q = p;
    q.bill(8, {{"INS1_CODE", ""}, {"INS1_BILL", "F"}, {"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"},
               {"INS2_ID", "M-9"}, {"INS2_GUAR", "P1"}});
    q.lines(8, {{{"CODE", "D1110"}, {"EXTENDED", "10"}}});
    ClaimRunOptions options;
    options.InvoiceFrom = options.InvoiceTo = 8;
    options.Reprint = ClaimReprint::AllClaims;
    const QStringList texts = CellTexts(print(kSections, options).rows);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "Smith Page 1 MetLife/");
    EXPECT_EQ(texts[1], "ids M-9/ P1/ ML-555");
    EXPECT_EQ(texts[2], "no other");
}

// The line ends between the last service line and the totals.
int emptyLinesBeforeTotals(const QList<SpoolRow>& rows) {
    int ends = 0;
    for (const SpoolRow& r : rows) {
        if (r.Code == kSpoolText && r.Text.startsWith(QLatin1String("TOTAL"))) return ends;
        if (r.Code == kSpoolText && !r.Text.isEmpty()) ends = 0;
        if (r.Code == kSpoolLineEnd) ++ends;
    }
    return -1;
}

TEST_F(ClaimPrinterTest, UnusedServiceLinesAreFilledAndLongBillsContinue) {
    const QString form =
        "[FONTS]\nFont 1 = Courier New, 12, Normal, Black\n[ENDFONT]\n"
        "[FORMOPTIONS]\nMAX LINES = %1\n[END]\n"
        "[SERVICEDETAIL]\n[DETAIL:CODE,0,0,0,LEFT,Font 1];\n[END]\n"
        "[CLAIMTOTAL]\n[\"TOTAL \"+{CHARGES},0,0,0,LEFT,Font 1];\n[END]\n";
    const struct {
        ClaimType type;
        const char* maxLines;
        int claims;
        int emptyLines;  // after the last claim's last service line (its line end included)
    } cases[] = {
        {ClaimType::DentalPaper, "6", 2, 1 + 4 + 1},      // two lines used of six, and one more
        {ClaimType::MedicalPaper, "6", 2, 1 + 8 + 2},     // each empty line doubled
        {ClaimType::DentalPaper, "1", 4, 1 + 0 + 1},      // one line a claim: each insurer twice
        {ClaimType::DentalPaper, "none", 2, 1 + 13 + 1},  // not a number: below 1, so 15
    };
    for (const auto& c : cases) {
        ClaimRunOptions options;
        options.Type = c.type;
        const Printed out = print(form.arg(c.maxLines), options);
        EXPECT_EQ(out.result.Claims, c.claims) << c.maxLines;
        EXPECT_EQ(emptyLinesBeforeTotals(out.rows), c.emptyLines) << c.maxLines;
    }
}

TEST_F(ClaimPrinterTest, TextFileClaimsKeepTrailingBlanksAndAskToAddOrReplace) {
    const QString form =
        "[FORMOPTIONS]\nMAXLINES=1\nFile = claims.txt\n[END]\n"
        "[PATIENTINFORMATION]\n[PATIENT:LASTNAME,0,0,2,LEFT,Font 1][BILL:INS1_CODE,2,0,1,RIGHT,Font 1];\n[END]\n"
        "[SERVICEDETAIL]\n[DETAIL:CODE,0.5,0,1,LEFT,Font 1];\n[END]\n";
    ClaimRunOptions options;
    options.Insurance = 1;
    options.Reprint = ClaimReprint::AllClaims;
    QString shown;
    auto confirm = [&](QString* name) {
        shown = *name;
        return true;
    };
    QStringList asked;
    bool append = true;
    SetAppendQuestion([&](const QString& file) {
        asked << QDir(file).dirName();
        return append;
    });
    auto content = [&] {
        QFile f(QDir(m_dir.path()).filePath("CLAIMS.TXT"));
        return QString::fromLatin1(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>")).replace("\r", "~").toStdString();
    };
    // Two claims of one line for DELTA: the name cell keeps its 20 columns, the code its 10.
    const QByteArray claim = "Smith                    DELTA\r\n     D2150     \r\n";
    const QByteArray tail = "\r\n";  // no room left unused, and the one line more
    const QByteArray once = claim + tail + "\r\n\f" + "Smith                    DELTA\r\n     D1110     \r\n" +
                            tail + "\f\r\n";
    print(form, options, false, confirm);
    EXPECT_EQ(shown, "CLAIMS.TXT");
    EXPECT_TRUE(asked.isEmpty());  // a new file asks nothing
    EXPECT_EQ(content(), QString::fromLatin1(once).replace("\r", "~").toStdString());

    print(form, options, false, confirm);
    EXPECT_EQ(asked, QStringList{"CLAIMS.TXT"});
    EXPECT_EQ(content(), QString::fromLatin1(once + once).replace("\r", "~").toStdString());

    append = false;
    print(form, options, false, confirm);
    EXPECT_EQ(content(), QString::fromLatin1(once).replace("\r", "~").toStdString());

    // Declining the file name ends the run before anything is written.
    TReportForm writer;
    ClaimPrinter printer(p.practice.files, writer, ClaimType::DentalPaper, false);
    ReportDefinition definition;
    definition.FormData = form;
    auto prepared = printer.prepare(definition, [](QString*) { return false; });
    ASSERT_TRUE(prepared.ok());
    EXPECT_FALSE(*prepared);
    SetAppendQuestion({});
}

// The stock dental claim form, from the master definitions, printed to PDF on plain paper.
TEST_F(ClaimPrinterTest, StockDentalFormPrintsEachClaimOnAPageOfItsOwn) {
    // The primary insurer without a second address line; the relationships as codes.
    const auto change = [this](int table, const char* key, const char* value, const Values& values) {
        auto c = db::Cursor::open(p.practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE(moveTo(**c, key, value));
        ASSERT_TRUE((*c)->edit().ok());
        ASSERT_TRUE(setValues(**c, values).ok());
        ASSERT_TRUE((*c)->post().ok());
    };
    change(TableNo::Contact, "CODE", "DELTA",
           {{"ADDRESS1", "PO Box 9"}, {"CITY", "Albany"}, {"STATE", "NY"}, {"ZIP", "12201"}});
    change(TableNo::Invoice, "INVOICE", "7", {{"INS1_GREL", "P"}, {"INS2_GREL", "M"}});
    const QString savedProgram = ProgramDir();
    SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
    ASSERT_TRUE(p.practice.files.AddNewForms());
    SetProgramDir(savedProgram);
    auto form = FindClaimForm(p.practice.files, "DENTAL");
    ASSERT_TRUE(form.ok() && *form);

    const QString pdf = path("claims.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    TReportForm writer;
    ClaimRunOptions options;
    options.PatientPayments = true;
    options.Notes = true;
    ClaimPrintSettings settings;
    settings.PlainPaper = true;
    settings.Today = QDate(2026, 3, 9).toJulianDay();
    const ClaimPrintOutcome out = PrintPaperClaims(p.practice.files, options, **form, writer, settings);
    ReportPrinterDialogs::install(nullptr);
    ASSERT_EQ(out.Result, ClaimPrintResult::Done) << out.Error.message();
    EXPECT_EQ(out.Run.Claims, 2);

    const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
    for (const char* expected : {"DENTAL CLAIM FORM", "Delta Dental", "MetLife", "Smith", "Amalgam, two surfaces",
                                 "A2150", "D1110", "125.40", "Maple Street Dental", "tooth 3", "Page 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The relationship in words, never the stored code.
    EXPECT_TRUE(text.contains("Relationship to patient: Parent"));
    EXPECT_TRUE(text.contains("Relationship to patient: Self"));
    EXPECT_FALSE(text.contains(QRegularExpression("Relationship to patient: \\S\\s")));
    // The city line follows the first address line with no empty line between.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype street = -1;
    for (qsizetype i = 0; i < lines.size() && street < 0; ++i)
        if (lines[i].contains("PO Box 9")) street = i;
    ASSERT_GE(street, 0);
    ASSERT_LT(street + 1, lines.size());
    EXPECT_TRUE(lines[street + 1].contains("Albany, NY 12201")) << lines[street + 1].toStdString();
    EXPECT_TRUE(QString::fromUtf8(RunTool("pdfinfo", {pdf})).contains(QRegularExpression("Pages:\\s+2\\b")));
    // Claims that went straight to the printer are marked without a question.
    EXPECT_EQ(p.field(7, "PENDING"), "N");
    EXPECT_EQ(p.field(7, "INS2_STAT"), "S");
}

TEST_F(ClaimPrinterTest, ATextFileThatCannotBeWrittenLeavesTheBillsDue) {
    QDir(m_dir.path()).mkdir("CLAIMS.TXT");  // a folder where the file should go
    ReportDefinition form;
    form.FormData = "[FORMOPTIONS]\nFILE=CLAIMS.TXT\n[END]\n[SERVICEDETAIL]\n[DETAIL:CODE,0,0,1,LEFT,Font 1];\n[END]\n";
    TReportForm writer;
    ScriptedMessages messages;
    ClaimPrintSettings settings;
    settings.ConfirmFile = [](QString*) { return true; };
    const ClaimPrintOutcome out = PrintPaperClaims(p.practice.files, {}, form, writer, settings);
    EXPECT_TRUE(out.TextFile);
    EXPECT_EQ(out.Run.Claims, 2);
    EXPECT_EQ(p.field(7, "PENDING"), "Y");
    EXPECT_EQ(p.field(7, "PRINT_FLAG"), "N");
    EXPECT_EQ(p.field(7, "INS1_STAT"), "");
}

// A number a claim form prints or tests whose bytes are not a number stops the run with the
// table and field named: the text file of claims is not written and no bill is marked, never a
// claim with 0.00 in the number's place.
TEST_F(ClaimPrinterTest, AStoredNumberThatIsNoNumberWritesNoClaimFile) {
    const struct {
        const char* what;
        int table;
        const char* keyField;
        const char* key;
        const char* field;
        const char* item;  // the template's line that meets it
    } cases[] = {
        {"a line's amount", TableNo::Tran, "CODE", "D1110", "AMOUNT",
         "[DETAIL:AMOUNT,1,0,1,LEFT,Font 1];"},
        {"a line's units", TableNo::Tran, "CODE", "D1110", "UNITS",
         "[DETAIL:UNITS,1,0,1,LEFT,Font 1];"},
        {"an amount of a function", TableNo::Tran, "CODE", "D1110", "PAT_RESP",
         "[DOLLARS(DETAIL:PAT_RESP),1,0,1,LEFT,Font 1];"},
        {"a number a condition tests", TableNo::Invoice, "INVOICE", "7", "DEDUCTIBLE",
         "[IF BILL:DEDUCTIBLE>0]\n[\"deductible\",1,0,1,LEFT,Font 1];\n[ENDIF]"},
    };
    const QString file = QDir(m_dir.path()).filePath("CLAIMS.TXT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClaimPractice q;
        q.add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
        q.bill(7);
        q.lines(7, {{{"CODE", "D1110"},
                     {"EXTENDED", "125"},
                     {"AMOUNT", "125"},
                     {"UNITS", "1"},
                     {"PAT_RESP", "25"}}});
        DamageNumber(q.practice.path(c.table), c.keyField, c.key, c.field);
        QFile::remove(file);
        ReportDefinition form;
        form.FormData = QStringLiteral(
                            "[FORMOPTIONS]\nFILE=CLAIMS.TXT\n[END]\n[SERVICEDETAIL]\n"
                            "[DETAIL:CODE,0,0,1,LEFT,Font 1];\n%1\n[END]\n")
                            .arg(QLatin1String(c.item));
        TReportForm writer;
        ScriptedMessages messages;
        ClaimPrintSettings settings;
        settings.ConfirmFile = [](QString*) { return true; };
        const ClaimPrintOutcome out =
            PrintPaperClaims(q.practice.files, {}, form, writer, settings);
        EXPECT_EQ(out.Result, ClaimPrintResult::Failed);
        const std::string told = out.Error.message();
        EXPECT_TRUE(told.find("does not hold a number") != std::string::npos &&
                    told.find(c.field) != std::string::npos)
            << told;
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(q.field(7, "PRINT_FLAG"), "N");
        EXPECT_EQ(q.field(7, "PENDING"), "Y");
    }
}

}  // namespace
}  // namespace tolvenix::test
