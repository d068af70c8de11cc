// The SQL window: the word check before anything runs, the result grid, query files and the
// printed result.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "core/reports/report_printer.h"
#include "core/shell/file_dialogs.h"
#include "core/sql/sql_word_check.h"
#include "core/ui/sql/sql_form.h"
#include "core/ui/sql/sql_result_model.h"
#include "core/ui/sql/sql_result_print.h"
#include "file_form_test_util.h"
#include "progress_cancel.h"
#include "report_test_support.h"
#include "test_app.h"

namespace tolvenix::test {
namespace {

// Each test gets a new practice with three patients and a SQL window opened over its files.
class SqlFormTest : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        // When the base fixture skips the test, nothing else is built.
        if (IsSkipped()) return;
        EnsureTestApplication();
        createPractice();
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_NE(patients, nullptr);
        // One negative balance with cents and one whole balance, which the printed result shows as
        // 7.0.
        const std::pair<const char*, double> rows[] = {{"AB1", 12.5}, {"CD22", -1003.25}, {"E3", 7}};
        for (const auto& [code, balance] : rows) {
            ASSERT_TRUE(patients->append());
            ASSERT_TRUE(patients->setString("CODE", code));
            ASSERT_TRUE(patients->setNumber("BALANCE", balance));
            ASSERT_TRUE(patients->post());
        }
        // The writing cursor is closed before the practice files are opened for the window.
        patients.reset();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
        m_form = std::make_unique<ui::TSQLForm>(*m_files);
        m_form->FormSetup();
    }
    // Runs text the way a user does: typed into the memo, then Execute pressed.
    void execute(const QString& text) {
        m_form->MemoSQL->setPlainText(text);
        m_form->BitBtnExecute->click();
    }

    std::unique_ptr<TFileForm> m_files;
    std::unique_ptr<ui::TSQLForm> m_form;
};

TEST_F(SqlFormTest, RefusedWordsStopTheQueryBeforeItRuns) {
    execute("SELECT CODE FROM DATA04");
    EXPECT_EQ(m_form->resultModel()->rowCount(), 3);
    // The lowercase text holds UPDATE inside last_update; the query is refused before it runs, the
    // message names the word, and the grid is emptied of rows and columns.
    execute("select code, last_update from data04");
    EXPECT_EQ(m_messages.lastText(), SqlWordRefusedMessage("UPDATE"));
    EXPECT_EQ(m_form->resultModel()->rowCount(), 0);
    EXPECT_EQ(m_form->resultModel()->columnCount(), 0);
    // Writes the word check lets through are refused by the engine, with its message.
    m_messages.clear();
    // INSERT is not on the refused list, so it reaches the engine, which answers with its
    // read-only message.
    execute("INSERT INTO DATA04 (CODE) VALUES ('X')");
    EXPECT_EQ(m_messages.lastText(), kSqlReadOnlyMessage);
}

TEST_F(SqlFormTest, ResultGridIsReadOnlyWithNumbersRightAligned) {
    // ORDER BY CODE fixes the rows as AB1, CD22, E3, so row 1 is CD22.
    execute("SELECT CODE, BALANCE FROM DATA04 WHERE CODE <> '0' ORDER BY CODE");
    ASSERT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    auto* model = m_form->resultModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("CD22"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("-1003.25"));
    // The numeric column is right-aligned and the text column is not; no cell can be edited.
    EXPECT_TRUE(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    m_form->BitBtnClear->click();
    EXPECT_TRUE(m_form->MemoSQL->toPlainText().isEmpty());
    EXPECT_EQ(model->columnCount(), 0);
}

TEST_F(SqlFormTest, QueriesAreSavedToAndOpenedFromSqlFiles) {
    ScriptedFileDialogs dialogs;
    const QString file = dataFile("mine.sql");
    m_form->MemoSQL->setPlainText("SELECT CODE\nFROM DATA04");
    dialogs.answer(file);
    m_form->BitBtnSave->click();
    // The save dialog was asked for the sql suffix.
    EXPECT_EQ(dialogs.lastSuffix(), QStringLiteral("sql"));
    m_form->BitBtnClear->click();
    dialogs.answer(file);
    m_form->BitBtnOpen->click();
    // The file opens with a trailing newline added by the save.
    EXPECT_EQ(m_form->MemoSQL->toPlainText(), QStringLiteral("SELECT CODE\nFROM DATA04\n"));
    // No answer is queued, so the dialog acts as cancelled and the memo keeps its text.
    m_form->BitBtnOpen->click();  // cancelled: the memo stays
    EXPECT_FALSE(m_form->MemoSQL->toPlainText().isEmpty());
}

// Words of a PDF page with their boxes, from pdftotext -bbox.
struct PdfWord {
    QString text;
    // Coordinates in points as pdftotext gives them; the bottom edge is matched but not kept.
    double xMin, yMin, xMax;
};
QList<PdfWord> Words(const QString& pdf) {
    // The regular expression captures xMin, yMin and xMax in that order and the word's text
    // fourth.
    const QString html = QString::fromUtf8(RunTool("pdftotext", {"-bbox", pdf, "-"}));
    QList<PdfWord> words;
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble()});
    }
    // Reading order: by line, then from the left.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        // Words whose tops differ by at most one point count as one line and are ordered left to
        // right; otherwise the higher word comes first, so tops of 100.2 and 100.9 share a line.
        return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    return words;
}

TEST_F(SqlFormTest, PrintedResultHasHeadingsRuleAndRightAlignedNumbers) {
    const QString pdf = dataFile("result.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    // A query with no rows makes Print show its message and write no PDF.
    execute("SELECT CODE, BALANCE FROM DATA04 WHERE CODE = 'NONE'");
    m_form->BitBtnPrint->click();
    EXPECT_EQ(m_messages.lastText(), ui::kQueryResultEmptyMessage);
    EXPECT_FALSE(QFile::exists(pdf));

    m_messages.clear();
    execute("SELECT CODE, BALANCE FROM DATA04 WHERE CODE <> '0' ORDER BY CODE");
    m_form->BitBtnPrint->click();
    // The printer is uninstalled before any assertion can stop the test, so no later test prints
    // into this file.
    ReportPrinterDialogs::install(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    const QList<PdfWord> words = Words(pdf);
    QStringList texts;
    for (const PdfWord& w : words) texts << w.text;
    EXPECT_EQ(texts, QStringList({"CODE", "BALANCE", "AB1", "12.5", "CD22", "-1003.25", "E3", "7.0"}))
        << texts.join(' ').toStdString();
    ASSERT_EQ(words.size(), 8);
    // Codes start at one edge; numbers and their heading end at one edge.
    for (int i : {2, 4, 6}) EXPECT_NEAR(words[i].xMin, words[0].xMin, 0.5);
    for (int i : {3, 5, 7}) EXPECT_NEAR(words[i].xMax, words[1].xMax, 0.5);
    // "12.5" is shorter than "-1003.25", so with a shared right edge it must start further right.
    EXPECT_GT(words[3].xMin, words[5].xMin);
    // One line per grid row, below the heading.
    EXPECT_LT(words[1].yMin, words[3].yMin);
    EXPECT_LT(words[3].yMin, words[5].yMin);
    EXPECT_LT(words[5].yMin, words[7].yMin);
}

TEST_F(SqlFormTest, CancelInTheProgressWindowEndsThePrintWithItsNotice) {
    const QString pdf = dataFile("cancelled.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    // The recursive query makes 5000 rows, enough that the progress window comes up before the
    // print ends.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "SELECT i FROM n");
    QString caption;
    // Cancels the progress window when it appears and stores its caption.
    CancelProgressWhenShown(&caption);
    m_form->BitBtnPrint->click();
    ReportPrinterDialogs::install(nullptr);
    EXPECT_EQ(caption, ui::kSqlCaption);  // the window's own caption
    const QString text = QString::fromUtf8(RunTool("pdftotext", {pdf, "-"}));
    EXPECT_TRUE(text.contains(kPrintingCancelled)) << text.left(200).toStdString();
    // The last row never reaches the page after the cancel.
    EXPECT_FALSE(text.contains(QStringLiteral("\n5000\n")));
}

}  // namespace
}  // namespace tolvenix::test
