/*
 * Tests that statement and aging runs print the right text, refuse bad input before any output,
 * and stop cleanly on damaged data. Each test stores form templates as rows of the report header
 * table and prints through PrintStatements or PrintAging into one of three sinks: a text file with
 * form feeds, a PDF read back with pdftotext, or the writer's in-memory spool rows. The output is
 * checked against goldens, expected strings or spool cells. The damage tests corrupt index leaves
 * or stored numbers and expect one failure with one message and no output. They then restore the
 * sound bytes and expect the same run to print.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>

#include "core/cdx_pages.h"
#include "core/damaged_number.h"
#include "core/data/damage_repair.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/reports/report_printer.h"

#include "statement_practice.h"
#include "templates/statements/aging_print.h"
#include "templates/statements/statement_print.h"
#include "templates/statements/statement_printer.h"

namespace tolvenix {
namespace {

using test::CellTexts;
using test::DamageNumber;
using test::ExpectTemplateGolden;
using test::StatementPracticeTest;

// The template of a stock form of resources/forms.
QString StockTemplate(const QString& name) {
    // The path is built from the compile-time source directory, so the test reads the checked-in
    // form rather than an installed copy.
    QFile file(QStringLiteral(TOLVENIX_SOURCE_DIR "/resources/forms/") + name);
    // A missing file gives an empty template instead of failing, and define then stores an empty
    // FORMDATA memo.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype at = text.indexOf(QLatin1String("[FORMDATA]\n"));
    // 11 is the length of "[FORMDATA]\n" (ten characters plus the newline), so only the text after
    // the marker is kept; without the marker the result is empty.
    return at < 0 ? QString() : text.mid(at + 11);
}

// Adds to the practice fixture: stored forms, a fixed clock, one helper per output sink, and
// helpers that snapshot and damage table files. The messages member records every prompt a run
// shows and supplies scripted answers.
class StatementPrintTest : public StatementPracticeTest {
protected:
    void SetUp() override {
        StatementPracticeTest::SetUp();
        // Stock forms are registered with type "S"; lookups in the tests use other cases, such as
        // "statement" and "insaging", and still find them.
        define("STATEMENT", "S", StockTemplate("STATEMENT.txt"));
        define("LEDGER", "S", StockTemplate("LEDGER.txt"));
        define("PATAGING", "S", StockTemplate("PATAGING.txt"));
        define("INSAGING", "S", StockTemplate("INSAGING.txt"));
        // A form of type "F" with only an empty detail section; the refusal tests expect it to be
        // rejected as a statement or aging form.
        define("LIST", "F", "[FORMDETAIL]\n[END]\n");
        // The firm's address is filled through a separate shared cursor so the printed headers
        // have a practice address to show.
        auto firm = db::Cursor::open(practice.path(TableNo::Firm), db::AccessMode::Shared);
        ASSERT_TRUE(firm.ok());
        ASSERT_TRUE((*firm)->first());
        ASSERT_TRUE((*firm)->edit() && test::setValues(**firm, {{"ADDRESS1", "12 Maple Street"},
                                                                 {"CITY", "Springfield"}, {"STATE", "IL"},
                                                                 {"ZIP", "62701"}, {"PHONE", "(217) 555-0100"}}) &&
                    (*firm)->post());
        // The practice's own firm cursor is put back on the first row after the edit made through
        // the other cursor.
        ASSERT_TRUE(practice[TableNo::Firm].first());
    }

    // An ASSERT inside this void helper ends only the helper, not the test; callers that go on
    // afterwards check HasFailure.
    void define(const QString& code, const QString& type, const QString& formData) {
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        // The row is added first and the FORMDATA memo is written in a second edit and post of the
        // same row.
        ASSERT_TRUE(test::addRow(**c, {{"CODE", code}, {"TYPE", type}, {"DESC", code}}));
        ASSERT_TRUE((*c)->edit() && (*c)->setMemoText("FORMDATA", formData.toStdString()) && (*c)->post());
    }

    StatementPrintSettings printSettings(bool preview = false) {
        StatementPrintSettings s;
        s.Preview = preview;
        // A fixed moment for Now keeps printed run dates and aging buckets the same on every run,
        // so goldens stay stable.
        s.Now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        return s;
    }

    // The overloads are chosen by the options type, so each test calls printToText the same way
    // for statements and aging reports.
    QByteArray printToText(const StatementOptions& options, StatementRunResult* result = nullptr) {
        return textOf([&](TReportForm& writer) { return PrintStatements(practice.files, options, writer, printSettings()); },
                      result);
    }
    QByteArray printToText(const AgingOptions& options, StatementRunResult* result = nullptr) {
        return textOf([&](TReportForm& writer) { return PrintAging(practice.files, options, writer, printSettings()); },
                      result);
    }
    QByteArray textOf(const std::function<StatementRunResult(TReportForm&)>& print, StatementRunResult* result) {
        TReportForm writer;
        // Spool plus text-file mode with form feeds makes each page end in '\f', which the tests
        // count and split on to find pages.
        writer.SpoolMode = true;
        writer.TextFileMode = true;
        writer.FormFeeds = true;
        writer.TextFileName = path("out.txt");
        // The old file is removed first, so a refused or failed run that writes nothing reads back
        // as an empty array, not as the last test's output.
        QFile::remove(path("out.txt"));
        // The result is copied out only when a pointer is given, so callers that don't care pass
        // nothing.
        const StatementRunResult r = print(writer);
        if (result) *result = r;
        QFile file(path("out.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString printToPdfText(const StatementOptions& options) {
        return pdfTextOf([&](TReportForm& writer) { return PrintStatements(practice.files, options, writer, printSettings()); });
    }
    QString printToPdfText(const AgingOptions& options) {
        return pdfTextOf([&](TReportForm& writer) { return PrintAging(practice.files, options, writer, printSettings()); });
    }
    // The PDF printer is installed as the dialogs' printer only for the run and uninstalled
    // afterwards, so later tests don't print to this file.
    QString pdfTextOf(const std::function<StatementRunResult(TReportForm&)>& print) {
        const QString pdf = path("out.pdf");
        PdfReportPrinter printer(pdf);
        ReportPrinterDialogs::install(&printer);
        TReportForm writer;
        // A run that does not finish with Done is reported here, but the PDF is still read back
        // for the caller's own checks.
        EXPECT_EQ(print(writer), StatementRunResult::Done);
        ReportPrinterDialogs::install(nullptr);
        // With -layout, pdftotext keeps the columns on one line, which lets the tests look for
        // whole phrases such as "Amount Due".
        return QString::fromUtf8(test::RunTool("pdftotext", {"-layout", pdf, "-"}));
    }
    QList<SpoolRow> printToSpool(const StatementOptions& options) {
        TReportForm writer;
        // Spool mode without a text file keeps the rows in the writer's document, so tests can
        // inspect cells and pictures directly.
        writer.SpoolMode = true;
        PrintStatements(practice.files, options, writer, printSettings(true));
        // A run that never created a document yields an empty list instead of dereferencing null.
        return writer.Document() ? writer.Document()->rows() : QList<SpoolRow>{};
    }
    // The files of a table on disk.
    QStringList tableFiles(int table) const {
        const QString dbf = QString::fromStdString(practice.path(table));
        // chopped(3) drops only the three extension letters and keeps the dot, so "x.dbf" gives
        // "x.cdx" and "x.fpt".
        QStringList files{dbf, dbf.chopped(3) + "cdx"};
        // The memo file is listed only when it exists, because not every table has one.
        if (QFile::exists(dbf.chopped(3) + "fpt")) files << dbf.chopped(3) + "fpt";
        return files;
    }
    static QList<QByteArray> contents(const QStringList& files) {
        QList<QByteArray> bytes;
        for (const QString& name : files) {
            QFile f(name);
            // An unreadable file contributes an empty array, so each entry stays at the same
            // position as its name in files.
            bytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return bytes;
    }

    // Rows whose codes sort before every code of the practice go into the table, then the leaf
    // of `tag` holding the row of `code` is overwritten: the data module's opening (at the
    // first row) reads sound pages, a search for `code` meets the damage.
    void damageLeafOf(int table, const char* tag, const QString& code) {
        // Employee rows are keyed by EMPLOYEE; every other table damaged here is keyed by CODE.
        const char* field = table == TableNo::Employee ? "EMPLOYEE" : "CODE";
        // The codes are "A" followed by seven zero-padded digits of i*7919 mod 1000, for example
        // i=1 gives "A0000919". Because 7919 and 1000 share no factor and i stays below 1000, all
        // 150 codes differ, and they are inserted out of order.
        for (int i = 0; i < 150; ++i) add(table, {{{field, QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))}}});
        ASSERT_TRUE(test::moveTo(practice[table], field, code.toStdString()));
        // The record number is taken while the index is still sound, since the damage step finds
        // the leaf that holds this record.
        const uint32_t recno = practice[table].recordNumber();
        // All files are closed so the damage is written to disk with no open cursor caching pages,
        // then reopened for the run.
        practice.files.closeAll();
        test::DamageLeafHolding(practice.path(table), tag, recno);
        practice.open();
    }

    ScriptedMessages messages;
};

// The lowercase form code must still find the STATEMENT form. The appointment gives P3's statement
// a future appointment to print.
TEST_F(StatementPrintTest, TheStockStatementPrintsOneStatementPerAccount) {
    StatementOptions o = Options();
    o.FormCode = "statement";
    o.DunningMessages = true;
    o.FutureAppointments = true;
    add(TableNo::Appt, {{{"PATIENT", "P3"}, {"CLIENT", "P3"}, {"DATE", "4/2/2026"}, {"TIME", "930"},
                         {"DESC", "Crown seat"}}});
    const QByteArray text = printToText(o);
    // Four accounts give four pages, each ended by a form feed and each headed STATEMENT once.
    EXPECT_EQ(text.count('\f'), 4);
    EXPECT_EQ(text.count("STATEMENT"), 4);
    ExpectTemplateGolden("statement.txt", text);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StatementPrintTest, ABalanceForwardStatementAndALedger) {
    StatementOptions o = Options();
    o.FormCode = "STATEMENT";
    // A From and To range of the same code limits the run to that one account.
    o.Patients = {"P1", "P1"};
    o.BalanceForward = true;
    o.BalanceForwardDate = "1/1/2026";
    ExpectTemplateGolden("statement_balance_forward.txt", printToText(o));

    StatementOptions ledger = Options();
    ledger.Mode = StatementMode::Ledger;
    ledger.FormCode = "LEDGER";
    // Paid bills are kept in the ledger and subtotals are taken per bill, so the golden covers
    // both.
    ledger.IncludePaidBills = true;
    ledger.Subtotals = SubtotalChoice::ByBill;
    const QByteArray text = printToText(ledger);
    ExpectTemplateGolden("ledger.txt", text);
    // The final balance is money as the aging beside it is.
    EXPECT_TRUE(text.trimmed().endsWith("$670.00")) << text.toStdString();
}

TEST_F(StatementPrintTest, TheStockStatementPrintsToPaper) {
    StatementOptions o = Options();
    o.FormCode = "STATEMENT";
    o.Patients = {"P3", "P3"};
    // Responsibility splits a charge between insurance and patient: the $400.00 crown is expected
    // as $320.00 from insurance and $80.00 from the patient.
    o.Responsibility = true;
    o.DunningMessages = true;
    const QString text = printToPdfText(o);
    for (const char* expected : {"Maple Street Dental", "Account: P3", "Cara O'Brien", "Crown", "$400.00",
                                 "Insurance is expected to pay", "$320.00", "Your portion", "$80.00",
                                 "Amount Due", "Over 30 days"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(StatementPrintTest, ALedgerOnPaperCarriesThePracticeFooter) {
    db::Cursor& firm = practice[TableNo::Firm];
    // The footer field holds two leading spaces, the text, 30 spaces, then "hidden". The test
    // expects the text to print and the word after the padding not to.
    ASSERT_TRUE(firm.edit() && firm.setString("OPTIONS1", "  Payment due on receipt" + std::string(30, ' ') + "hidden") &&
                firm.post());
    StatementOptions o = Options();
    o.Mode = StatementMode::Ledger;
    o.FormCode = "LEDGER";
    o.IncludePaidBills = true;
    const QString text = printToPdfText(o);
    EXPECT_TRUE(text.contains("Payment due on receipt")) << text.toStdString();
    EXPECT_FALSE(text.contains("hidden"));
    EXPECT_TRUE(text.contains("Report totals"));
}

TEST_F(StatementPrintTest, RefusalsComeBeforeAnyOutput) {
    const struct {
        const char* form;
        const char* effective;
        StatementRunResult result;
        QString message;
    } cases[] = {
        {"NOSUCH", "3/9/2026", StatementRunResult::Invalid, kInvalidStatementForm},
        {"LIST", "3/9/2026", StatementRunResult::Invalid, kInvalidStatementForm},
        {"STATEMENT", "3/32/2026", StatementRunResult::BadDate, "'3/32/2026' is not a valid date"},
    };
    // Messages are cleared after each case, so value(0) is always the first message of the current
    // case.
    for (const auto& c : cases) {
        StatementOptions o = Options();
        o.FormCode = c.form;
        o.EffectiveDate = c.effective;
        StatementRunResult result;
        // Each refusal must come before anything is written, so the text file never appears and
        // reads back empty.
        EXPECT_TRUE(printToText(o, &result).isEmpty()) << c.form;
        EXPECT_EQ(result, c.result) << c.form;
        EXPECT_EQ(messages.shown().value(0).text, c.message) << c.form;
        messages.clear();
    }
}

// Each call replaces form "T" with one holding the given options and a STATEMENTTOTAL line, prints
// P1 only to the spool, and joins the cell texts with '|'.
TEST_F(StatementPrintTest, FormOptionsShapeTokensDatesAndCells) {
    const auto cells = [&](const QString& options, const QString& detail) {
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        db::Status walked;
        // walked keeps the last status, so a walk that ends on a read error fails at the check
        // below instead of passing as a normal end of table.
        for (walked = (*c)->first(); walked && !(*c)->eof(); walked = (*c)->next()) {
            if (TrimmedField(**c, "CODE") == "T") {
                EXPECT_TRUE((*c)->deleteRecord());
            }
        }
        EXPECT_TRUE(walked) << walked.message();
        define("T", "S", "[FORMOPTIONS]\n" + options + "\n[END]\n[STATEMENTTOTAL]\n" + detail + ";\n[END]\n");
        StatementOptions o = Options();
        o.FormCode = "T";
        o.Patients = {"P1", "P1"};
        return CellTexts(printToSpool(o)).join('|');
    };
    // Five cells, each labelled with its bucket number, show how the options spread one account's
    // balance over the aging buckets.
    const QString agings = "[\"1=\"+{AGING1},0,0,1,LEFT][\"2=\"+{AGING2},1,0,1,LEFT][\"3=\"+{AGING3},2,0,1,LEFT]"
                           "[\"4=\"+{AGING4},3,0,1,LEFT][\"5=\"+{AGING5},4,0,1,LEFT]";
    // Anna: 110.00 current, 70.00 over 119 days.
    EXPECT_EQ(cells("AGINGPERIODS=7", agings), "1=$110.00|2=|3=|4=|5=$70.00");
    // Spaces around the key and the '=' are accepted. With three periods, the amount over 119 days
    // falls into the third bucket instead of the fifth.
    EXPECT_EQ(cells("AGING PERIODS = 3", agings), "1=$110.00|2=|3=$70.00|4=|5=");
    // One period puts the whole balance in the first bucket: 110.00 + 70.00 = 180.00.
    EXPECT_EQ(cells("AGINGPERIODS=1", agings), "1=$180.00|2=|3=|4=|5=");
    // The expected text holds 210.00 of charges and 30.00 of payments, shown in parentheses,
    // against a 180.00 balance (210 − 30).
    EXPECT_EQ(cells("", "[{INVOICE CHARGES},0,0,1,LEFT][{INVOICEPAYEMNTS},1,0,1,LEFT][{INVOICEPAYMENTS},2,0,1,LEFT]"
                        "[{REPORTAGING2},3,0,1,LEFT][{CURRENTBALANCE},4,0,1,LEFT]"),
              "210.00|($30.00)|$0.00|180.00");
    EXPECT_EQ(cells("DATEFORMAT=mmmm d, yyyy", "[BILL:DATE,0,0,2,LEFT]"), "February8,2026");
    // The option key matches in lower case too, and text joined to the date keeps its format.
    EXPECT_EQ(cells("dateformat=dd.mm.yy", "[\"Due \"+BILL:DATE,0,0,2,LEFT]"), "Due 08.02.26");
    // STRIP removes every listed character from each value: "($30.00)" loses '$' and '(' to give
    // "30.00)", and the date loses its slashes.
    EXPECT_EQ(cells("STRIP=$(/", "[{PAYMENTS},0,0,1,LEFT][BILL:DATE,1,0,1,LEFT]"), "30.00)|02082026");
    // A file the reader does not know prints the field's name; one whose row is missing
    // empties what its item has gathered.
    EXPECT_EQ(cells("", "[NOWHERE:FIELD,0,0,1,LEFT][\"x\"+PRIMARY:COMPANY+\"y\",1,0,1,LEFT]"), "FIELD|y");
}

TEST_F(StatementPrintTest, TotalsOfATextFileStandAtTheFootOfTheDetailArea) {
    // DETAILLENGTH limits the detail area, so a long statement has to continue on another page
    // before its total.
    define("AREA", "S",
           "[FONTS]\nFont 1 = Courier, 10\n[ENDFONT]\n[FORMOPTIONS]\nDETAILLENGTH=1.5\n[END]\n"
           "[PAGETITLE]\n[\"Heading\",0,0,2,LEFT,Font 1];\n[END]\n"
           "[BILLDETAIL]\n[DETAIL:DESC,0,0,3,LEFT,Font 1];\n[END]\n"
           "[STATEMENTTOTAL]\n[\"Due \"+{BALANCE},0,0,2,LEFT,Font 1];\n[END]\n");
    // Ten more CLEAN lines on P3's bill give that account more lines than one detail area holds.
    add(TableNo::Tran, {line("P3", "P3", 4, "2/7/2026", "CLEAN", 1), line("P3", "P3", 4, "2/7/2026", "CLEAN", 2),
                        line("P3", "P3", 4, "2/7/2026", "CLEAN", 3), line("P3", "P3", 4, "2/7/2026", "CLEAN", 4),
                        line("P3", "P3", 4, "2/7/2026", "CLEAN", 5), line("P3", "P3", 4, "2/7/2026", "CLEAN", 6),
                        line("P3", "P3", 4, "2/7/2026", "CLEAN", 7), line("P3", "P3", 4, "2/7/2026", "CLEAN", 8),
                        line("P3", "P3", 4, "2/7/2026", "CLEAN", 9), line("P3", "P3", 4, "2/7/2026", "CLEAN", 10)});
    StatementOptions o = Options();
    o.FormCode = "AREA";
    const QList<QByteArray> pages = printToText(o).split('\f');
    QList<int> totalLines;
    for (const QByteArray& page : pages) {
        const QList<QByteArray> lines = page.split('\n');
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith("Due")) totalLines << i;
    }
    // Four statements; Cara's eleven lines run over one detail area onto a second page.
    ASSERT_EQ(totalLines.size(), 4) << pages.join("|").toStdString();
    // All four totals must sit on the same line of their pages, the foot of the detail area,
    // however many detail lines came before.
    EXPECT_EQ(totalLines.count(totalLines[0]), 4) << pages.join("|").toStdString();
    // Four statements plus at least one continuation page for the overflowing account.
    EXPECT_GE(pages.size(), 5);
}

TEST_F(StatementPrintTest, APageBreakInASectionLeavesTheAccountWalkAlone) {
    define("BREAK", "S",
           "[CLIENTNAME]\n[CLIENT:CODE,0,0,2,LEFT];\n[END]\n"
           "[BILLDETAIL]\n[DETAIL:INVOICE,0,0,1,LEFT];\n[PAGEBREAK]\n[END]\n"
           "[STATEMENTTOTAL]\n[\"Total \"+CLIENT:CODE,0,0,2,LEFT];\n[END]\n");
    StatementOptions o = Options();
    o.FormCode = "BREAK";
    const QStringList cells = CellTexts(printToSpool(o));
    // The expected list fixes both how many totals print and their order, so a forced break inside
    // a section neither drops nor repeats a statement.
    EXPECT_EQ(cells.filter("Total").join('|'), "Total P1|Total P1|Total P3|Total G1");
}

TEST_F(StatementPrintTest, APatientPictureIsTheAccountsOwn) {
    // Anna's statement covers Ben's bill too; the last line read is his.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(test::moveTo(patients, "CODE", "P1"));
    ASSERT_TRUE(patients.edit() && patients.setMemoBytes("PICTURE", png.toStdString()) && patients.post());
    define("PHOTO", "S", "[STATEMENTTOTAL]\n[\"Photo\",0,0,1,LEFT][PATIENT:PICTURE,1,0,1,LEFT];\n[END]\n");
    StatementOptions o = Options();
    o.FormCode = "PHOTO";
    o.CombineFamily = true;
    // Only P1 is asked for; combining family brings in the family's other bills, so another
    // patient's rows are read after P1's.
    o.Patients = {"P1", "P1"};
    int pictures = 0;
    // Each spool row with a non-null picture counts once, so a second picture or a missing one
    // both fail the test.
    for (const SpoolRow& row : printToSpool(o)) pictures += row.Picture.isNull() ? 0 : 1;
    EXPECT_EQ(pictures, 1);
}

TEST_F(StatementPrintTest, TheStockAgingReports) {
    // The insurer contact gives the insurance aging report a company and phone to print.
    add(TableNo::Contact, {{{"CODE", "INSCO"}, {"TYPE", "I"}, {"COMPANY", "Acme Dental Insurance"},
                            {"PHONE", "(800) 555-0199"}}});
    AgingOptions patient;
    patient.FormCode = "PATAGING";
    patient.EffectiveDate = "3/9/2026";
    patient.TiedToAssignment = true;
    ExpectTemplateGolden("patient_aging.txt", printToText(patient));
    AgingOptions insurance = patient;
    insurance.Report = AgingReport::Insurance;
    insurance.FormCode = "insaging";
    insurance.TiedToAssignment = false;
    ExpectTemplateGolden("insurance_aging.txt", printToText(insurance));

    // With group totals the report must still carry the practice name, the report total and page
    // numbers on paper.
    patient.Include = AgingInclude::GroupTotals;
    const QString text = printToPdfText(patient);
    for (const char* expected : {"Maple Street Dental", "Patient Aging", "Aged to March 9, 2026", "Smith, Anna",
                                 "$110.00", "$70.00", "Report total", "$670.00", "Page 1"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StatementPrintTest, TheAgingChoicesAreRememberedAndRefusalsComeFirst) {
    AgingOptions o;
    o.Report = AgingReport::Insurance;
    // Surrounding spaces and lower case are accepted; the check below shows the code is stored as
    // "STATEMENT".
    o.FormCode = " statement ";
    o.EffectiveDate = "3/9/2026";
    o.TiedToAssignment = true;
    StatementRunResult result;
    // A statement form prints no insurance aging: nothing to print, and no blank page.
    EXPECT_TRUE(printToText(o, &result).isEmpty());
    EXPECT_EQ(result, StatementRunResult::Done);
    EXPECT_EQ(messages.lastText(), kNothingToPrintMessage);
    messages.clear();
    db::Cursor& firm = practice[TableNo::Firm];
    ASSERT_TRUE(firm.first());
    // The insurance form choice is saved in the firm row's AGE_FORM2 field.
    EXPECT_EQ(TrimmedField(firm, "AGE_FORM2"), "STATEMENT");
    // The tied-to-assignment choice is saved as an "X" at index 54 of the firm's OPTIONS string.
    EXPECT_EQ(QString::fromStdString(firm.asString("OPTIONS")).mid(54, 1), "X");
    AgingOptions loaded;
    loaded.Report = AgingReport::Insurance;
    // Loading uses the report kind already set in the options to pick which saved form to read
    // back.
    LoadAgingOptions(firm, loaded);
    EXPECT_EQ(loaded.FormCode, "STATEMENT");
    EXPECT_TRUE(loaded.TiedToAssignment);
    loaded.Report = AgingReport::Patient;
    LoadAgingOptions(firm, loaded);
    EXPECT_EQ(loaded.FormCode, "PATAGING");  // the stock form until one is chosen

    // These refusals reuse o, so they run as an insurance aging report with the remembered
    // choices.
    const struct {
        const char* form;
        const char* effective;
        StatementRunResult result;
        QString message;
    } cases[] = {
        {"NOSUCH", "3/9/2026", StatementRunResult::Invalid, kInvalidReportForm},
        {"LIST", "3/9/2026", StatementRunResult::Invalid, kInvalidReportForm},
        {"PATAGING", "", StatementRunResult::BadDate, "'' is not a valid date"},
    };
    for (const auto& c : cases) {
        o.FormCode = c.form;
        o.EffectiveDate = c.effective;
        EXPECT_TRUE(printToText(o, &result).isEmpty()) << c.form;
        EXPECT_EQ(result, c.result) << c.form;
        EXPECT_EQ(messages.shown().value(0).text, c.message) << c.form;
        messages.clear();
    }
}

// A look-up of a run over a damaged index page is the run's failure: the damage prompt comes
// once and nothing prints, never a statement with a blank or another row's name in place of
// the one that could not be read.
TEST_F(StatementPrintTest, AFailedLookUpStopsTheRunAndOffersTheRepair) {
    // An insurer row that the third case damages, so a bill subtotal has to look it up.
    add(TableNo::Contact, {{{"CODE", "INSCO"}, {"TYPE", "I"}, {"LASTNAME", "Acme Dental Insurance"}}});
    const struct {
        const char* name;
        int table;
        const char* tag;
        const char* code;  // the row whose leaf is damaged
        StatementOptions options;
        const char* wrongText;  // what the statement would show in place of the row, if any
    } cases[] = {
        // Dan's bills go to Gail in the address book: his own name would head the statement.
        {"responsible party", TableNo::Contact, "CODE", "G1", [] {
             StatementOptions o = Options();
             o.Patients = {"P4", "P4"};
             return o;
         }(), "Dan Green"},
        {"provider of a line", TableNo::Employee, "EMPLOYEE", "DR1", [] {
             StatementOptions o = Options();
             o.Patients = {"P1", "P1"};
             return o;
         }(), nullptr},
        {"insurers of a bill's subtotal", TableNo::Contact, "CODE", "INSCO", [] {
             StatementOptions o = Options();
             o.Patients = {"P3", "P3"};
             o.Subtotals = SubtotalChoice::ByBill;
             return o;
         }(), nullptr},
    };
    // The data prefix is saved here and restored after the loop, so later tests run with the
    // prefix they had before.
    const QString prefix = DataPrefix();
    SetDataPrefix(QStringLiteral("TEST"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StatementOptions o = c.options;
        o.FormCode = "STATEMENT";
        const QStringList files = tableFiles(c.table);
        // The sound bytes are kept so the files can be put back after the damaged run.
        const QList<QByteArray> sound = contents(files);
        damageLeafOf(c.table, c.tag, c.code);
        // A failed ASSERT inside damageLeafOf only leaves the helper, so the test stops here
        // instead of printing over half-damaged files.
        ASSERT_FALSE(HasFailure());

        // Remembered repair offers are forgotten so that each case expects its own offer.
        ForgetOfferedRepairs();
        std::vector<int> repaired;
        // The seam records which table the repair was asked for instead of running a repair.
        Maintenance().repairWhileOpen = [&repaired](int table) { repaired.push_back(table); };
        messages.clear();
        // Accepting the offer is what must lead to repairWhileOpen being called, exactly once,
        // with the damaged table.
        messages.answer(MessageAnswer::Ok);  // the repair's offer
        StatementRunResult result;
        const QByteArray text = printToText(o, &result);
        EXPECT_EQ(result, StatementRunResult::Failed);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, DataCorruptionMessage(c.table));
        // Exactly one repair request, and only for the table whose leaf was damaged.
        EXPECT_EQ(repaired, std::vector<int>{c.table});
        EXPECT_FALSE(text.contains("Account:")) << text.toStdString();
        if (c.wrongText) {
            EXPECT_FALSE(text.contains(c.wrongText));
        }
        // The seams go back to their defaults so the sound run and later cases use the normal
        // repair path.
        Maintenance() = MaintenanceSeams{};

        // The sound files print the statement.
        practice.files.closeAll();
        // The snapshot is written back while every file is closed, and each write must store all
        // of its bytes.
        for (int i = 0; i < files.size(); ++i) {
            QFile f(files[i]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(sound[i]) == sound[i].size());
        }
        // Reopening reads the restored files, so the same options must now print a full statement.
        practice.open();
        messages.clear();
        EXPECT_TRUE(printToText(o, &result).contains("Account:"));
        EXPECT_EQ(result, StatementRunResult::Done);
    }
    ForgetOfferedRepairs();
    SetDataPrefix(prefix);
}

// With "Combine Family Members" one patient widens to the family only when the patient is
// read: a failed search is the answer, never a run over the one patient.
TEST_F(StatementPrintTest, WideningToTheFamilyMeetsADamagedIndex) {
    damageLeafOf(TableNo::Patient, "CODE", "P2");
    StatementOptions o = Options();
    o.CombineFamily = true;
    o.Patients = {"P2", "P2"};
    // The failed look-up is returned as the answer instead of falling back to a run over the
    // single patient.
    EXPECT_FALSE(WidenToFamily(practice.files, o).ok());
    // The range is left as it was when the search fails.
    EXPECT_EQ(o.Patients.From, "P2");
}

// An amount or number a statement or aging run reads, sums or prints whose bytes are not a
// number stops the run with the table, row and field named: no statement goes out (the text
// file is not written) and no bill is logged as billed, never one reckoned or printed with
// 0.00 in its place.
TEST_F(StatementPrintTest, AStoredNumberThatIsNoNumberStopsTheRunAndPrintsNothing) {
    // A form of the amounts the stock forms leave out, each as the reader prints it.
    define("AMOUNTS", "S",
           "[BILLDETAIL]\n[DETAIL:AMOUNT,0,0,1,LEFT][DETAIL:UNITS,1,0,1,LEFT]"
           "[PATIENT:LAST_PMT,2,0,1,LEFT];\n[END]\n");
    // The sound column holds the value written back after each damaged run so the whole run prints
    // again.
    struct Case {
        const char* what;
        int table;
        const char* keyField;
        const char* key;
        const char* field;
        const char* sound;
        const char* form;  // a statement form; nothing: the patient aging report
    };
    const Case cases[] = {
        {"a bill's payments, in the split", TableNo::Invoice, "INVOICE", "1", "PAYMENTS", "-30",
         "STATEMENT"},
        {"a bill's deductible, in the split", TableNo::Invoice, "INVOICE", "1", "DEDUCTIBLE", "",
         "STATEMENT"},
        {"a line's share, in the split", TableNo::Tran, "CODE", "CLEAN", "PAT_RESP", "",
         "STATEMENT"},
        {"a bill's balance, choosing paid bills", TableNo::Invoice, "INVOICE", "2", "BALANCE",
         "110", "STATEMENT"},
        {"the account's balance, against the minimum", TableNo::Patient, "CODE", "P1", "BALANCE",
         "180", "STATEMENT"},
        {"a line's amount, printed", TableNo::Tran, "CODE", "CROWN", "AMOUNT", "110", "AMOUNTS"},
        {"a line's units, printed", TableNo::Tran, "CODE", "CROWN", "UNITS", "1", "AMOUNTS"},
        {"the last payment, printed", TableNo::Patient, "CODE", "P3", "LAST_PMT", "", "AMOUNTS"},
        {"a bill's balance, aged", TableNo::Invoice, "INVOICE", "2", "BALANCE", "110", nullptr},
        {"a patient's balance, against the minimum", TableNo::Patient, "CODE", "P2", "BALANCE",
         "50", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementOptions statement = Options();
        // A minimum balance of 1 makes the run compare each account's balance against it, which
        // reads the patient BALANCE fields.
        statement.MinPatient = "1";
        // With the billing log on, a successful statement run adds bill history rows, so the zero
        // count below shows a failed run logged none.
        statement.BillingLog = true;
        statement.FormCode = c.form;
        AgingOptions aging;
        aging.FormCode = "PATAGING";
        aging.EffectiveDate = "3/9/2026";
        aging.MinBalance = "1";
        // A case with no form runs the patient aging report; every other case prints statements
        // with its form.
        const auto print = [&](StatementRunResult* result) {
            return c.form ? printToText(statement, result) : printToText(aging, result);
        };
        {
            auto log = db::Cursor::open(practice.path(TableNo::BillHistory), db::AccessMode::Shared);
            // The history is emptied before each case; each pass re-reads the first row after a
            // delete, until the table reaches its end.
            ASSERT_TRUE(log.ok());
            for (db::Status s = (*log)->first(); s && !(*log)->eof(); s = (*log)->first())
                ASSERT_TRUE((*log)->deleteRecord().ok());
        }
        // Only the named field of the row found by its key is damaged, so one bad value is the
        // run's only fault.
        DamageNumber(practice.path(c.table), c.keyField, c.key, c.field);
        messages.clear();
        StatementRunResult result;
        const QByteArray text = print(&result);
        EXPECT_EQ(result, StatementRunResult::Failed);
        EXPECT_EQ(test::rowCount(practice[TableNo::BillHistory]), 0);
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        // textOf removed the file before the run, so its absence shows the failed run never opened
        // its output.
        EXPECT_FALSE(QFile::exists(path("out.txt")));
        EXPECT_EQ(messages.shown().size(), 1);
        const QString told = messages.shown().isEmpty() ? QString() : messages.shown()[0].text;
        // The single message must say the value is not a number and name the field.
        EXPECT_TRUE(told.contains("does not hold a number") && told.contains(c.field))
            << told.toStdString();

        // The sound value again: the whole run prints.
        auto row = db::Cursor::open(practice.path(c.table), db::AccessMode::Shared);
        // The row is found again by its key and given its sound value back, so the next run reads
        // valid numbers throughout.
        ASSERT_TRUE(row.ok());
        ASSERT_TRUE(test::moveTo(**row, c.keyField, c.key));
        ASSERT_TRUE((*row)->edit() && test::setValues(**row, {{c.field, c.sound}}) &&
                    (*row)->post());
        messages.clear();
        EXPECT_FALSE(print(&result).isEmpty());
        EXPECT_EQ(result, StatementRunResult::Done)
            << (messages.shown().isEmpty() ? "" : messages.shown()[0].text.toStdString());
        // Only statement runs write the billing log; the aging report adds no history rows.
        if (c.form) {
            EXPECT_GT(test::rowCount(practice[TableNo::BillHistory]), 0);
        }
    }
}

}  // namespace
}  // namespace tolvenix
