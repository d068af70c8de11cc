/*
 * Tests that run custom reports straight through RunCustomReport and the fixture's runToText,
 * runToSpool and runToPdfText helpers against the test practice's data. Together they cover
 * printing forms, lists, labels and PDFs, text output in electronic-claims mode, and refusals that
 * must come before a printer is chosen. They also cover missing fields named by where they occur,
 * filters compared and checked by field type, joins and repeat blocks over a damaged index, and
 * report table look-ups. Filters builds the fixed five-row filter array the run takes, and
 * CountedPrinter stands in for the printer dialogs. Expected texts rest on the practice's patients
 * P1 to P6 and their names, cities, balances and birth dates.
 */
#include <QFileInfo>

#include "core/cdx_pages.h"
#include "core/reports/report_printer.h"
#include "core/reports/report_text_file.h"
#include "report_practice.h"
#include "templates/report_tables.h"
#include "templates/temp_sort_order.h"

namespace tolvenix {
namespace {

using test::CellTexts;
using test::ExpectTemplateGolden;
using test::ReportPracticeTest;

// Copies the given rows, in order, into the front of the five-slot array; the remaining slots keep
// ReportFilter's default value.
std::array<ReportFilter, 5> Filters(std::initializer_list<ReportFilter> rows) {
    std::array<ReportFilter, 5> out;
    size_t i = 0;
    for (const ReportFilter& row : rows) out[i++] = row;
    return out;
}

// A one-page-per-record form: a heading with {NAME} and a title, then code, name and balance. An
// IF branch prints "Balance due" for a positive balance and "Paid in full" otherwise, followed by
// the page number.
const QString kPatientForm =
    "[MARGIN]\nTOP=0.5\nLEFT=0.5\n[END]\n"
    "[FONTS]\nFont 1 = Arial, 10, Normal, Black\nFont 2 = Arial, 12, Bold, Black\n[ENDFONT]\n"
    "[FORMHEADING]\n[{NAME},0,0,7.5,CENTER,Font 2];\n[\"Patient Record\",0,0,7.5,CENTER,Font 1];\n;\n[END]\n"
    "[FORMDETAIL]\n"
    "Code: [PATIENT:CODE,1,0,0,LEFT,Font 1];\n"
    "[\"Name: \"+PATIENT:FIRSTNAME+\" \"+PATIENT:LASTNAME,0,0,4,LEFT,Font 1][PATIENT:BALANCE,5,0,1.5,RIGHT,Font 1];\n"
    "[IF PATIENT:BALANCE>0]\n[\"Balance due\",0,0,0,LEFT,Font 1];\n[ELSE]\n[\"Paid in full\",0,0,0,LEFT,Font 1];\n[ENDIF]\n"
    "[{PAGE},0,0,7.5,RIGHT,Font 1];\n"
    "[END FORM DETAIL]\n";

TEST_F(ReportPracticeTest, AFormPrintsOncePerRecordThatPassesTheFilters) {
    define({{"CODE", "PATFORM"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"},
            {"FLTR_FILE1", "Patient"}, {"FLTR_FLD1", "CITY"}, {"FLTR_OP1", "0"}, {"FLTR_VAL1", "Boston"}},
           kPatientForm);
    // The filter value " boston " still matches the Boston patients, since MakeReportFilter trims
    // and upper-cases it (see FiltersCompareTypedValues). Each match starts a page, hence three
    // form feeds.
    const QByteArray text = runToText(
        "patform", Filters({MakeReportFilter("Patient", "CITY", kFilterEqual, " boston ")}));
    EXPECT_EQ(text.count('\f'), 3);  // three Boston patients, one page each
    ExpectTemplateGolden("patient_form.txt", text);
    EXPECT_TRUE(messages.shown().isEmpty());
    // The shared patient cursor is where it was.
    EXPECT_EQ(practice[TableNo::Patient].asString("CODE"), "P1");
}

// SingleRecord picks record 4 only, so the heading prints once. That same record fails a
// not-Chicago filter, so with the filter nothing prints.
TEST_F(ReportPracticeTest, ASingleRecordPrintsOnceOrNotAtAll) {
    define({{"CODE", "PATFORM"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}},
           kPatientForm);
    CustomRunSettings one;
    one.SingleRecord = 4;  // Green
    QStringList cells = CellTexts(runToSpool("PATFORM", {}, one));
    EXPECT_TRUE(cells.contains("Name: Dan Green"));
    EXPECT_EQ(cells.count("Patient Record"), 1);
    const auto notChicago = Filters({MakeReportFilter("Patient", "CITY", kFilterNotEqual, "Chicago")});
    EXPECT_TRUE(CellTexts(runToSpool("PATFORM", notChicago, one)).isEmpty());
}

// The detail band is 0.3 inch between TOP=1 and BOTTOM=9. The heading appearing twice shows the
// records run onto a second page and the heading repeats there.
TEST_F(ReportPracticeTest, AListRepeatsItsHeadingOnEveryPage) {
    define({{"CODE", "PATLIST"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}},
           "[MARGIN]\nTOP=1\nBOTTOM=9\nDETAIL\nBANDHEIGHT=0.3\n[END]\n"
           "[FORMHEADING]\n[\"Patient List\",0,0,0,LEFT,Font 1][{PAGE},5,0,1.5,RIGHT,Font 1];\n;\n[END]\n"
           "[FORMDETAIL]\n[PATIENT:CODE,0,0,0,LEFT,Font 1][PATIENT:LASTNAME,1,0,0,LEFT,Font 1]"
           "[PATIENT:BIRTHDATE,3,0,0,LEFT,Font 1][PATIENT:BAL_FLAG,4.5,0,0,LEFT,Font 1];\n[END]\n");
    const QByteArray text = runToText("PATLIST");
    EXPECT_EQ(text.count("Patient List"), 2);
    ExpectTemplateGolden("patient_list.txt", text);
}

TEST_F(ReportPracticeTest, LabelsFillTheSheetFromTheChosenFirstLabel) {
    define({{"CODE", "PATLABEL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[MARGIN]\nTOP=0.5\nLEFT=0.5\nRIGHT=0.5\nBOTTOM=0.5\n[END]\n"
           "[LABELSHEET]\nWIDTH=8.5\nHEIGHT=11\nLABELSACCROSS=3\nLABELSDOWN=10\n[END]\n"
           "[LABELMARGIN]\nLEFT=0.25\nTOP=0.125\n[END]\n"
           "[FORMDETAIL]\n[PATIENT:FIRSTNAME+\" \"+PATIENT:LASTNAME,0,0,2.25,LEFT,Font 1];\n"
           "[PATIENT:CITY,0,0,0,LEFT,Font 1];\n[END]\n");
    // AskLabel gives a one-based row and column and returns true to go on; it is asked once per
    // run.
    CustomRunSettings settings;
    int asked = 0;
    settings.AskLabel = [&asked](int* row, int* column) {
        ++asked;
        *row = 2;
        *column = 3;
        return true;
    };
    const QList<SpoolRow> rows = runToSpool("PATLABEL", {}, settings);
    EXPECT_EQ(asked, 1);
    // Labels 2.5 x 1.0 inch; the first at row index 1, column index 2, then on to the next row.
    QStringList placed;
    // Only text rows with a space are kept, which picks the name lines and leaves out the city
    // lines.
    for (const SpoolRow& r : rows)
        if (r.Code == kSpoolText && r.Text.contains(' '))
            placed << QStringLiteral("%1@%2,%3").arg(r.Text).arg(r.XOffset).arg(r.Row);
    EXPECT_EQ(placed, (QStringList{"Anna Smith@378,81", "Bill Jones@18,153", "Cara Brown@198,153",
                                   "Dan Green@378,153", "Eve White@18,225", "Fay Adams@198,225"}));
    ExpectTemplateGolden("patient_labels.txt", runToText("PATLABEL", {}, settings));
}

TEST_F(ReportPracticeTest, FormsListsAndLabelsPrintToPdf) {
    define({{"CODE", "PATFORM"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}}, kPatientForm);
    define({{"CODE", "PATLIST"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "NAME"}},
           "[MARGIN]\nDETAIL\n[END]\n[FORMHEADING]\n[\"Patient List\",0,0,0,LEFT,Font 1];\n[END]\n"
           "[FORMDETAIL]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1][PATIENT:CITY,2,0,0,LEFT,Font 1];\n[END]\n");
    define({{"CODE", "PATLABEL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[MARGIN]\nTOP=0.5\nLEFT=0.5\nRIGHT=0.5\nBOTTOM=0.5\n[END]\n"
           "[LABELSHEET]\nWIDTH=8.5\nHEIGHT=11\nLABELSACCROSS=3\nLABELSDOWN=1\n[END]\n"
           "[FORMDETAIL]\n[PATIENT:FIRSTNAME+\" \"+PATIENT:LASTNAME,0,0,2.25,LEFT,Font 1];\n[END]\n");
    // Six patients give six form pages. The list fits on one page. Labels come three across by one
    // down, so six labels fill two sheets.
    const struct {
        const char* code;
        int pages;
        QStringList expected;
    } cases[] = {
        {"PATFORM", 6, {"Maple Street Dental", "Name: Anna Smith", "Name: Fay Adams", "Page 6", "Paid in full"}},
        {"PATLIST", 1, {"Patient List", "Adams", "Boston", "White"}},
        {"PATLABEL", 2, {"Anna Smith", "Bill Jones", "Cara Brown", "Fay Adams"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString text = runToPdfText(c.code);
        for (const QString& expected : c.expected) EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        // The page count is read from the pdfinfo output for the PDF named after the code.
        const QString info = QString::fromUtf8(test::RunTool("pdfinfo", {path(QString(c.code) + ".pdf")}));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << info.toStdString();
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The insurance labels of an electronic claim run write their text output in the
// electronic-claims mode: lines keep their trailing blanks, and an existing file is added to or
// replaced as the user answers; any other run cuts the blanks and replaces the file unasked.
TEST_F(ReportPracticeTest, ElectronicClaimsModeKeepsTrailingBlanksAndAsksBeforeAddingToAFile) {
    define({{"CODE", "NAMELBL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}},
           "[FONTS]\nFont 1 = Courier New, 10, Normal, Black\n[ENDFONT]\n"
           "[FORMDETAIL]\n[PATIENT:LASTNAME,0,0,2,LEFT,Font 1];\n[END]\n");
    QList<QString> asked;
    bool addTo = true;
    // The hook records which file it was asked about and answers with addTo; it is reset with {}
    // at the end of the test.
    SetAppendQuestion([&](const QString& file) {
        asked << QFileInfo(file).fileName();
        return addTo;
    });
    const struct {
        bool electronic;
        bool fileThere;
        bool addTo;
        QByteArray written;
        int questions;
    } cases[] = {
        {true, false, true, "Smith               \r\n", 0},
        {true, true, true, "OLD\r\nSmith               \r\n", 1},
        {true, true, false, "Smith               \r\n", 1},
        {false, true, true, "Smith\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.electronic ? (c.fileThere ? (c.addTo ? "add to" : "replace") : "new file") : "other run");
        const QString out = path("labels.txt");
        QFile::remove(out);
        if (c.fileThere) {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("OLD\r\n");
        }
        asked.clear();
        addTo = c.addTo;
        CustomRunSettings settings;
        settings.SingleRecord = 1;  // Smith
        settings.ElectronicClaims = c.electronic;
        TReportForm writer;
        // SpoolMode with TextFileMode sends the output to TextFileName rather than to a printer.
        writer.SpoolMode = true;
        writer.TextFileMode = true;
        writer.TextFileName = out;
        EXPECT_EQ(RunCustomReport(practice.files, "NAMELBL", {}, settings, writer, nullptr), CustomRunResult::Done);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.written);
        EXPECT_EQ(asked.size(), c.questions);
    }
    SetAppendQuestion({});
}

TEST_F(ReportPracticeTest, ALabelSheetWithoutLabelsIsRefused) {
    // LABELSACCROSS=0 gives no labels to place; the run fails with kLabelSheetRefused and leaves
    // no REPORT work files.
    define({{"CODE", "NOLABEL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[LABELSHEET]\nLABELSACCROSS=0\nLABELSDOWN=10\n[END]\n[FORMDETAIL]\n[PATIENT:CODE,0,0,0,LEFT,Font 1];\n[END]");
    CustomRunResult result;
    EXPECT_TRUE(runToSpool("NOLABEL", {}, {}, &result).isEmpty());
    EXPECT_EQ(result, CustomRunResult::Failed);
    EXPECT_EQ(messages.lastText(), kLabelSheetRefused);
    EXPECT_TRUE(dataFiles("REPORT*").isEmpty());
}

// Counts the printer set-ups asked for and cancels each.
class CountedPrinter : public ReportPrinterDialogs {
public:
    CountedPrinter() { install(this); }
    ~CountedPrinter() override { install(nullptr); }
    // Counts each set-up request and returns nullptr, which the run takes as a cancelled printer.
    std::unique_ptr<QPagedPaintDevice> setupPrinter() override {
        ++asked;
        return nullptr;
    }
    // Returns nullptr without counting, so asked counts only setupPrinter calls.
    std::unique_ptr<QPagedPaintDevice> choosePrinter(int, int*, int*) override { return nullptr; }
    int asked = 0;
};

// A run that refuses does so before a printer is chosen, so nothing (not a blank page) prints.
TEST_F(ReportPracticeTest, RefusalsComeBeforeThePrinterIsChosen) {
    // The refusals covered are a label sheet with zero labels down, a report of 20 columns, an
    // unreadable date filter and a column naming a missing field. Each one must end the run before
    // setupPrinter is reached.
    define({{"CODE", "NOLABEL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[LABELSHEET]\nLABELSACCROSS=3\nLABELSDOWN=0\n[END]\n[FORMDETAIL]\n[PATIENT:CODE,0,0,0,LEFT,Font 1];\n[END]");
    define({{"CODE", "WIDE"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}});
    for (int n = 1; n <= 20; ++n)
        column({{"CODE", "WIDE"}, {"COLUMN", QString::number(n)}, {"FILE", "Patient"}, {"FIELD", "CODE"}, {"WIDTH", "0.3"}});
    define({{"CODE", "TRANS"}, {"TYPE", "C"}, {"PRI_FILE", "Billing Detail"}, {"PRI_KEY", "DATE"}});
    column({{"CODE", "TRANS"}, {"COLUMN", "1"}, {"FILE", "Billing Detail"}, {"FIELD", "DESC"}, {"WIDTH", "2"}});
    define({{"CODE", "NOFIELD"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}});
    column({{"CODE", "NOFIELD"}, {"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "NOSUCH"}, {"WIDTH", "1"}});
    struct Case {
        const char* code;
        std::array<ReportFilter, 5> filters;
        QString message;
        // Every case fails except the date filter, which returns BadFilter instead.
        CustomRunResult result = CustomRunResult::Failed;
    } cases[] = {
        {"NOLABEL", {}, kLabelSheetRefused},
        {"WIDE", {}, kTooManyColumns},
        {"TRANS", Filters({MakeReportFilter("Billing Detail", "DATE", kFilterGreater, "soon")}),
         "'SOON' is not a valid date", CustomRunResult::BadFilter},
        {"NOFIELD", {}, "The file Patient has no field NOSUCH (column 1)."},
    };
    for (const Case& c : cases) {
        CountedPrinter printer;
        TReportForm writer;
        EXPECT_EQ(RunCustomReport(practice.files, c.code, c.filters, {}, writer, nullptr), c.result) << c.code;
        EXPECT_EQ(printer.asked, 0) << c.code;
        EXPECT_EQ(messages.lastText(), c.message) << c.code;
    }
}

// The "Label Options" question comes before the printer; its Cancel prints nothing.
TEST_F(ReportPracticeTest, CancellingTheLabelOptionsPrintsNothing) {
    define({{"CODE", "LBL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[LABELSHEET]\nLABELSACCROSS=3\nLABELSDOWN=10\n[END]\n[FORMDETAIL]\n[PATIENT:CODE,0,0,1,LEFT,Font 1];\n[END]");
    // Cancel returns Refused without a printer request. OK asks the label question first
    // (askedBefore is 0), then requests the printer once; CountedPrinter cancels that, so the
    // result is still Refused.
    for (const bool ok : {false, true}) {
        CountedPrinter printer;
        int askedBefore = -1;
        CustomRunSettings settings;
        settings.AskLabel = [&](int* row, int* column) {
            askedBefore = printer.asked;
            *row = 2;
            *column = 1;
            return ok;
        };
        TReportForm writer;
        EXPECT_EQ(RunCustomReport(practice.files, "LBL", {}, settings, writer, nullptr), CustomRunResult::Refused);
        EXPECT_EQ(askedBefore, 0) << ok;
        EXPECT_EQ(printer.asked, ok ? 1 : 0) << ok;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ReportPracticeTest, CodesThatAreNoReportOrAStatementAreRefused) {
    // An unknown code, a code of type S and an empty code are each refused as Invalid with the
    // same message.
    define({{"CODE", "STMT"}, {"TYPE", "S"}, {"PRI_FILE", "Patient"}}, "[FORMDETAIL]\n");
    for (const char* code : {"NOSUCH", "STMT", ""}) {
        CustomRunResult result;
        runToSpool(code, {}, {}, &result);
        EXPECT_EQ(result, CustomRunResult::Invalid) << code;
        EXPECT_EQ(messages.lastText(), kInvalidReportMessage);
    }
}

TEST_F(ReportPracticeTest, AMissingFieldEndsTheRunWithAMessageAndLeavesNoWorkFiles) {
    define({{"CODE", "BADTERM"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}},
           "[FORMDETAIL]\n[PATIENT:CODE,0,0,0,LEFT,Font 1];\n[PATIENT:NOSUCH,0,0,0,LEFT,Font 1];\n[END]");
    define({{"CODE", "BADSORT"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"SORT_FLD1", "NOSUCH"}});
    column({{"CODE", "BADSORT"}, {"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "CODE"}, {"WIDTH", "1"}});
    define({{"CODE", "BADCOL"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"SORT_FLD1", "CITY"}});
    column({{"CODE", "BADCOL"}, {"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "NOSUCH"}, {"WIDTH", "1"}});
    define({{"CODE", "BADJOIN"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"SEC_FILE1", "Address"},
            {"SEC_KEY1", "CODE"}, {"REL_FILE1", "Patient"}, {"REL_KEY1", "NOSUCH"}},
           "[FORMDETAIL]\n;\n[END]");
    const struct {
        const char* code;
        std::array<ReportFilter, 5> filters;
        const char* message;
    } cases[] = {
        {"BADTERM", {}, "The file PATIENT has no field NOSUCH (template line 3)."},
        {"BADTERM", Filters({MakeReportFilter("Patient", "NOSUCH", kFilterEqual, "x")}),
         "The file Patient has no field NOSUCH (filter 1)."},
        {"BADSORT", {}, "The file Patient has no field NOSUCH (sort)."},
        {"BADCOL", {}, "The file Patient has no field NOSUCH (column 1)."},
        {"BADJOIN", {}, "The file Patient has no field NOSUCH (join 1)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CustomRunResult result;
        EXPECT_TRUE(runToText(c.code, c.filters, {}, &result).isEmpty());
        EXPECT_EQ(result, CustomRunResult::Failed);
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_TRUE(dataFiles("REPORT*").isEmpty());
        EXPECT_TRUE(dataFiles("TMPIDX*").isEmpty());
    }
}

// Calls FilterPasses on the shared patient cursor moved to each patient. Contains finds "MIT"
// inside SMITH. A quote-laden value is only compared as text. kFilterNone passes any record. A
// date without a year matches that month and day in any year, while a full date must match
// exactly. BALANCE is compared as a number, so 120.49 < 120.5 = 120.5.
TEST_F(ReportPracticeTest, FiltersCompareTypedValues) {
    db::Cursor& patients = practice[TableNo::Patient];
    const int city = patients.fieldIndex("LASTNAME");
    const int flag = patients.fieldIndex("BAL_FLAG");
    const int birth = patients.fieldIndex("BIRTHDATE");
    const int balance = patients.fieldIndex("BALANCE");
    const struct {
        const char* patient;
        int field;
        int op;
        const char* value;
        bool passes;
    } cases[] = {
        {"P1", city, kFilterContains, "mit", true},
        {"P2", city, kFilterContains, "mit", false},
        {"P1", city, kFilterLess, "taylor", true},
        {"P1", city, kFilterEqual, "SMITH'S OR 1=1", false},
        {"P1", flag, kFilterNotEqual, "Y", true},  // a logical is tested for equality
        {"P3", flag, kFilterNotEqual, "Y", false},
        {"P3", flag, kFilterNone, "F", true},
        {"P1", birth, kFilterEqual, "12/25", true},
        {"P2", birth, kFilterEqual, "12/25", true},
        {"P3", birth, kFilterEqual, "12/25", false},
        {"P1", birth, kFilterEqual, "12/25/2004", true},
        {"P2", birth, kFilterEqual, "12/25/2004", false},
        {"P1", birth, kFilterGreater, "1/1/2000", true},
        {"P1", balance, kFilterGreater, "120.49", true},
        {"P1", balance, kFilterEqual, "120.5", true},
        {"P2", balance, kFilterLess, "0", true},
        {"P1", balance, kFilterNone, "5", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::moveTo(patients, "CODE", c.patient));
        const ReportFilter f = MakeReportFilter("Patient", "", c.op, c.value);
        EXPECT_EQ(FilterPasses(patients, c.field, f.Op, f.Value), c.passes)
            << c.patient << " " << c.op << " " << c.value;
    }
    // A value is trimmed, upper-cased and cut to 20 characters.
    EXPECT_EQ(MakeReportFilter("Patient", "X", 0, "  abcdefghijklmnopqrstuvwxyz ").Value,
              "ABCDEFGHIJKLMNOPQRST");
}

// Each filter value is read as its field's type before anything prints; a value the type cannot
// read, or a row without an operator, is refused with its row, never run as an empty report.
TEST_F(ReportPracticeTest, FilterValuesAreCheckedByTheirFieldsType) {
    // Each case's row is second behind a sound CITY row. A refusal reports badFilter 1, counted
    // from zero, while its message says "filter 2". Values are quoted upper-cased, a month and day
    // without a year must still exist, an empty date is accepted, and a text field takes any
    // value.
    define({{"CODE", "PATLIST"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}},
           "[FORMDETAIL]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]");
    const struct {
        const char* field;
        int op;
        const char* value;
        const char* message;  // empty: accepted
    } cases[] = {
        {"BIRTHDATE", kFilterEqual, "13/45/2026", "'13/45/2026' is not a valid date"},
        {"BIRTHDATE", kFilterEqual, "2/30/2026", "'2/30/2026' is not a valid date"},
        {"BIRTHDATE", kFilterEqual, "13/45", "'13/45' is not a valid date"},
        {"BIRTHDATE", kFilterLess, "2/30", "'2/30' is not a valid date"},
        {"BIRTHDATE", kFilterEqual, "soon", "'SOON' is not a valid date"},
        {"BALANCE", kFilterGreater, "ten", "'TEN' is not a valid floating point value"},
        {"RADIO_NO", kFilterEqual, "1.5", "'1.5' is not a valid integer value"},
        {"BAL_FLAG", kFilterEqual, "maybe", "'MAYBE' is not a valid boolean value"},
        {"CITY", kFilterNone, "Boston", "Choose an operator for filter 2."},
        {"BAL_FLAG", kFilterNone, "Y", "Choose an operator for filter 2."},
        {"BIRTHDATE", kFilterEqual, "12/25", ""},
        {"BIRTHDATE", kFilterNotEqual, "02/29", ""},
        {"BIRTHDATE", kFilterLess, "12/25/2004", ""},
        {"BIRTHDATE", kFilterEqual, "", ""},
        {"BALANCE", kFilterGreater, "-20.5", ""},
        {"RADIO_NO", kFilterLess, "3", ""},
        {"BAL_FLAG", kFilterEqual, "no", ""},
        {"CITY", kFilterNotEqual, "13/45/2026", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.value);
        // The first row is sound, so the refusal names the second.
        const auto filters = Filters({MakeReportFilter("Patient", "CITY", kFilterNotEqual, "Nowhere"),
                                      MakeReportFilter("Patient", c.field, c.op, c.value)});
        const bool refused = !QString(c.message).isEmpty();
        // An OK answer is queued only for cases that show a refusal message.
        if (refused) messages.answer(MessageAnswer::Ok);
        TReportForm writer;
        writer.SpoolMode = true;
        int badFilter = -1;
        const CustomRunResult result =
            RunCustomReport(practice.files, "PATLIST", filters, {}, writer, nullptr, {}, &badFilter);
        EXPECT_EQ(result, refused ? CustomRunResult::BadFilter : CustomRunResult::Done);
        EXPECT_EQ(badFilter, refused ? 1 : -1);
        EXPECT_EQ(messages.lastText(), c.message);
        // Every accepted row selects someone.
        EXPECT_EQ(writer.Document() && !test::CellTexts(writer.Document()->rows()).isEmpty(), !refused);
        messages.clear();
    }
}

TEST_F(ReportPracticeTest, TheClientFileFollowsTheRunsOwnPatient) {
    define({{"CODE", "CLIENTS"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"},
            {"SEC_FILE1", "CLIENT"}, {"SEC_KEY1", "CODE"}, {"REL_FILE1", "Patient"}, {"REL_KEY1", "CLIENT"}},
           "[MARGIN]\nDETAIL\n[END]\n[FORMDETAIL]\n[PATIENT:CODE+\" \"+CLIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]");
    // The data module's patient stands on a guarantor-type patient throughout.
    ASSERT_TRUE(test::moveTo(practice[TableNo::Patient], "CODE", "P4"));
    // The shared patient cursor is left on P4, yet each patient's CLIENT is looked up for that
    // patient, so each row shows its own client.
    EXPECT_EQ(CellTexts(runToSpool("CLIENTS")),
              (QStringList{"P1 Jones", "P2 Jones", "P3 Guarantor", "P4 Payer", "P5 White", "P6 Guarantor"}));
}

// A joined row the run could not read (a damaged page of its index) ends the run with the
// failure: no record prints with the joined file's fields blank.
TEST_F(ReportPracticeTest, AJoinOverADamagedIndexEndsTheRun) {
    define({{"CODE", "PAYERS"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"},
            {"SEC_FILE1", "Address"}, {"SEC_KEY1", "CODE"}, {"REL_FILE1", "Patient"}, {"REL_KEY1", "CLIENT"}},
           "[FORMDETAIL]\n[PATIENT:CODE+\" \"+ADDRESS:LASTNAME,0,0,0,LEFT,Font 1];\n[END]");
    db::Cursor& contacts = practice[TableNo::Contact];
    // Codes before the guarantor's, so that the tag has leaves below its root.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(test::addRow(contacts, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                              QLatin1Char('0'))}})
                        .ok());
    ASSERT_TRUE(test::moveTo(contacts, "CODE", "G1"));
    const uint32_t recno = contacts.recordNumber();
    // Files are closed while the index page holding G1's record is damaged and reopened
    // afterwards, so the run opens the damaged index.
    practice.files.closeAll();
    test::DamageLeafHolding(practice.path(TableNo::Contact), "CODE", recno);
    practice.open();

    CustomRunResult result;
    EXPECT_TRUE(runToText("PAYERS", {}, {}, &result).isEmpty());
    EXPECT_EQ(result, CustomRunResult::Failed);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
}

// A step of the primary file that fails (a damaged page of the tag it walks) ends a repeat
// block, and the run, with the failure: the block never prints its row again and again.
TEST_F(ReportPracticeTest, ARepeatBlockOverADamagedIndexEndsTheRun) {
    define(
        {{"CODE", "FAMILY"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CLIENT"}},
        "[FORMDETAIL]\n[REPEATON PATIENT:CLIENT]\n[PATIENT:CODE,0,0,0,LEFT,Font 1];\n[END]\n[END]");
    // One family large enough that its rows fill leaves below the tag's root.
    const int members = 400;
    uint32_t middle = 0;
    {
        auto own = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::Shared);
        ASSERT_TRUE(own.ok()) << own.status().message();
        for (int i = 0; i < members; ++i) {
            ASSERT_TRUE(test::addRow(
                **own, {{"CODE", QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'))},
                        {"CLIENT", "FAM"},
                        {"CLIENTTYPE", "G"}}));
            // With 400 members, record number i = 300 is the one whose index page gets damaged.
            if (i == members * 3 / 4) middle = (*own)->recordNumber();
        }
    }
    practice.files.closeAll();
    test::DamageLeafHolding(practice.path(TableNo::Patient), "CLIENT", middle);
    practice.open();

    CustomRunResult result;
    const QStringList cells = CellTexts(runToSpool("FAMILY", {}, {}, &result));
    EXPECT_EQ(result, CustomRunResult::Failed);
    // Fewer cells than members shows the block stopped at the failure rather than repeating rows.
    EXPECT_LT(cells.size(), members);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
}

TEST_F(ReportPracticeTest, ReportTableLookUpsKeepTheirOwnLists) {
    // FindReportTable trims and ignores case, so "  audit log " finds the Audit table while
    // "AUDITLOG" finds nothing.
    EXPECT_EQ(FindReportTable(practice.files, "  audit log "), practice.files.table(TableNo::Audit));
    EXPECT_EQ(FindReportTable(practice.files, "AUDITLOG"), nullptr);
    EXPECT_EQ(FindReportTable(practice.files, "Billing Detail"), practice.files.Tran.get());
    EXPECT_EQ(ReportTableFor("Audit Log").kind, ReportTableKind::Shared);
    EXPECT_EQ(ReportTableFor("Billing Detail").table, TableNo::Tran);
    // "patient 3" maps to an OwnPatient table numbered 3, while an unknown name or an empty one
    // maps to None.
    EXPECT_EQ(ReportTableFor("patient 3").kind, ReportTableKind::OwnPatient);
    EXPECT_EQ(ReportTableFor("patient 3").number, 3);
    EXPECT_EQ(ReportTableFor("Fee Schedule").kind, ReportTableKind::None);
    EXPECT_EQ(ReportTableFor("").kind, ReportTableKind::None);
}

}  // namespace
}  // namespace tolvenix
