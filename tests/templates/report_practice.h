/*
 * Sets up a small practice for custom report runs and runs reports against it. SetUp first lets
 * the base fixture prepare. It then writes the practice, patient, contact and bill line rows
 * through short-lived cursors of its own, and moves the practice's cursors on those tables to
 * their first rows. Tests add definitions and column rows with define and column. They then run a
 * definition with one of three helpers. All three call RunCustomReport on the practice's files:
 * one writes to a text file, one to a spool and one to a printed PDF.
 */
#pragma once

// A small practice for the custom report runs: the practice row, six patients in three cities,
// two guarantors, a few bill lines, and definitions added by each test.

#include <QDir>
#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/reports/report_printer.h"
#include "template_test_support.h"
#include "templates/custom_report_run.h"

namespace tolvenix::test {

// Tables listed in practice are opened for each test; the definition tables start empty and each
// test fills them.
class ReportPracticeTest : public ReportTest {
protected:
    PracticeFiles practice{{TableNo::Firm, TableNo::Patient, TableNo::Contact, TableNo::Invoice,
                            TableNo::Tran, TableNo::ReportHeader, TableNo::ReportColumn,
                            TableNo::Appt, TableNo::Code, TableNo::Images}};

    // The base SetUp runs first, so the rows below go into the files it prepared.
    void SetUp() override {
        ReportTest::SetUp();
        add(TableNo::Firm, {{{"NAME", "Maple Street Dental"}}});
        add(TableNo::Patient,
            {
                {{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Anna"}, {"CITY", "Boston"},
                 {"CLIENTTYPE", "P"}, {"CLIENT", "P2"}, {"BALANCE", "120.5"}, {"BAL_FLAG", "T"},
                 {"BIRTHDATE", "12/25/2004"}},
                {{"CODE", "P2"}, {"LASTNAME", "Jones"}, {"FIRSTNAME", "Bill"}, {"CITY", "Albany"},
                 {"CLIENTTYPE", "S"}, {"CLIENT", "P2"}, {"BALANCE", "-20"}, {"BAL_FLAG", "T"},
                 {"BIRTHDATE", "12/25/1990"}},
                {{"CODE", "P3"}, {"LASTNAME", "Brown"}, {"FIRSTNAME", "Cara"}, {"CITY", "Boston"},
                 {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}, {"BALANCE", "0"}, {"BAL_FLAG", "F"},
                 {"BIRTHDATE", "12/24/2004"}},
                {{"CODE", "P4"}, {"LASTNAME", "Green"}, {"FIRSTNAME", "Dan"}, {"CITY", "Chicago"},
                 {"CLIENTTYPE", "G"}, {"CLIENT", "G2"}, {"BALANCE", "45.25"}, {"BAL_FLAG", "T"}},
                {{"CODE", "P5"}, {"LASTNAME", "White"}, {"FIRSTNAME", "Eve"}, {"CITY", "Albany"},
                 {"CLIENTTYPE", "S"}, {"CLIENT", "P5"}, {"BALANCE", "10"}, {"BAL_FLAG", "T"}},
                {{"CODE", "P6"}, {"LASTNAME", "Adams"}, {"FIRSTNAME", "Fay"}, {"CITY", "Boston"},
                 {"CLIENTTYPE", "G"}, {"CLIENT", "G1"}, {"BALANCE", "5"}, {"BAL_FLAG", "T"}},
            });
        add(TableNo::Contact, {{{"CODE", "G1"}, {"TYPE", "G"}, {"LASTNAME", "Guarantor"}},
                               {{"CODE", "G2"}, {"TYPE", "G"}, {"LASTNAME", "Payer"}}});
        add(TableNo::Tran, {{{"INVOICE", "1"}, {"PATIENT", "P1"}, {"DATE", "2/27/2026"}, {"DESC", "February"}},
                            {{"INVOICE", "2"}, {"PATIENT", "P1"}, {"DATE", "3/2/2026"}, {"DESC", "March 2"}},
                            {{"INVOICE", "3"}, {"PATIENT", "P3"}, {"DATE", "3/30/2026"}, {"DESC", "March 30"}},
                            {{"INVOICE", "4"}, {"PATIENT", "P3"}, {"DATE", "4/1/2026"}, {"DESC", "April"}}});
        // Each practice cursor on a filled table is moved to its first row. An ASSERT here stops
        // SetUp only, and gtest then skips the test body.
        for (int table : {TableNo::Firm, TableNo::Patient, TableNo::Contact, TableNo::Tran})
            ASSERT_TRUE(practice[table].first());
    }

    // Rows through a cursor of the test's own, so the rules on post leave the values alone.
    void add(int table, std::initializer_list<Values> rows) {
        // The cursor is opened and dropped within each call, so none of the practice's own cursors
        // is moved by adding rows.
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok()) << c.status().message();
        for (const Values& row : rows) ASSERT_TRUE(addRow(**c, row)) << table;
    }

    // A definition row (and its template, for forms).
    void define(const Values& fields, const QString& formData = QString()) {
        // The header row is written through a separate cursor, as add does. FORMDATA is set only
        // for a non-empty template, leaving the memo untouched otherwise.
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE((*c)->append());
        ASSERT_TRUE(setValues(**c, fields));
        if (!formData.isEmpty()) {
            ASSERT_TRUE((*c)->setMemoText("FORMDATA", formData.toStdString()));
        }
        ASSERT_TRUE((*c)->post());
    }
    // Column rows carry whatever fields the test names; nothing is defaulted here.
    void column(const Values& fields) { add(TableNo::ReportColumn, {fields}); }

    // The run to a text file of the data folder; the file's bytes (empty when none was written).
    QByteArray runToText(const QString& code, const std::array<ReportFilter, 5>& filters = {},
                         CustomRunSettings settings = {}, CustomRunResult* result = nullptr) {
        // The writer spools into a text file named out.txt in the data folder, with form feeds
        // between pages.
        TReportForm writer;
        writer.SpoolMode = true;
        writer.TextFileMode = true;
        writer.FormFeeds = true;
        writer.TextFileName = QStringLiteral("out.txt");
        // A previous run's file is removed first, so a run that writes nothing returns empty bytes
        // rather than stale output.
        QFile::remove(path("out.txt"));
        const CustomRunResult r = RunCustomReport(practice.files, code, filters, settings, writer, nullptr);
        // The run's result is copied out only when the caller passes somewhere to put it.
        if (result) *result = r;
        QFile file(path("out.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The run on a spooling writer: its rows.
    QList<SpoolRow> runToSpool(const QString& code, const std::array<ReportFilter, 5>& filters = {},
                               CustomRunSettings settings = {}, CustomRunResult* result = nullptr) {
        TReportForm writer;
        writer.SpoolMode = true;
        const CustomRunResult r = RunCustomReport(practice.files, code, filters, settings, writer, nullptr);
        if (result) *result = r;
        // With no document on the writer the rows come back as an empty list.
        return writer.Document() ? writer.Document()->rows() : QList<SpoolRow>{};
    }
    // The run printed to a PDF file: its text laid out.
    QString runToPdfText(const QString& code) {
        // The PDF is named after the code. The printer is installed only for this run and
        // uninstalled afterwards, so later runs do not print to it.
        const QString pdf = path(code + ".pdf");
        PdfReportPrinter printer(pdf);
        ReportPrinterDialogs::install(&printer);
        TReportForm writer;
        RunCustomReport(practice.files, code, {}, {}, writer, nullptr);
        ReportPrinterDialogs::install(nullptr);
        // pdftotext with -layout and "-" writes the laid-out text to standard output. No file
        // gives an empty string.
        return QFile::exists(pdf) ? QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"})) : QString();
    }
    // Only plain files of the data folder that match the pattern are listed, for checking what a
    // run left behind.
    QStringList dataFiles(const QString& pattern) const {
        return QDir(m_dir.path()).entryList({pattern}, QDir::Files);
    }

    ScriptedMessages messages;
};

}  // namespace tolvenix::test
