// The definition list, its new and copy dialogs, and the three editors, over real tables.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/cdx_pages.h"
#include "core/ui/kit/data_source.h"
#include "report_practice.h"
#include "templates/report_definition.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/copy_report_form.h"
#include "templates/ui/definitions/custom_form_form.h"
#include "templates/ui/definitions/custom_report_form.h"
#include "templates/ui/definitions/custom_statement_form.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/definitions/new_report_form.h"
#include "templates/ui/definitions/report_list_form.h"

namespace tolvenix::test {
namespace {

using namespace tolvenix::ui;

class DefinitionWindowsTest : public ReportPracticeTest {
protected:
    // Four definitions of three kinds are laid down: ABLE and ZED of type C, ACE of type F with an
    // empty form detail, and STMT of type S with three lines. In description order they run ACE
    // ("Alpha form"), ZED ("Middle"), STMT ("Statement"), ABLE ("Zeta list"), which the sort tests
    // rely on. The shared cursor is then refreshed so that reads through it see these rows.
    void SetUp() override {
        ReportPracticeTest::SetUp();
        define({{"CODE", "ABLE"}, {"TYPE", "C"}, {"DESC", "Zeta list"}});
        define({{"CODE", "ACE"}, {"TYPE", "F"}, {"DESC", "Alpha form"}}, "[FORM DETAIL]\r\n[END FORM DETAIL]");
        define({{"CODE", "STMT"}, {"TYPE", "S"}, {"DESC", "Statement"}}, "line 1\r\nline 2\r\nline 3");
        define({{"CODE", "ZED"}, {"TYPE", "C"}, {"DESC", "Middle"}});
        ASSERT_TRUE(header().refresh());
    }
    // The practice's shared cursor on the report header table; the windows under test move it, and
    // the tests read where they left it.
    db::Cursor& header() { return practice[TableNo::ReportHeader]; }
    // The code of the row the shared cursor stands on, trimmed so that it compares with the bare
    // codes the tests type.
    QString sharedCode() { return QString::fromStdString(header().asString("CODE")).trimmed(); }
    // The editors take their definition from the shared cursor's current row, so each editor test
    // first stands it on the code wanted; a code that is not found fails the test here.
    void standOn(const QString& code) { ASSERT_TRUE(*FindReportDefinition(header(), code)); }
    // The definition as stored, read through a cursor of its own.
    ReportDefinition stored(const QString& code) {
        // A separate read-only cursor sees what was posted without moving the shared cursor or
        // changing its index, so a check cannot alter what the window under test reads next.
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::ReadOnly);
        EXPECT_TRUE(c.ok());
        EXPECT_TRUE(*FindReportDefinition(**c, code));
        return ReadReportDefinition(**c);
    }
    // Lists the definition's columns as "COLUMN:FIELD" pairs joined by spaces, in the order
    // ReportColumnRows gives them, for example "1:CODE 2:CITY"; a column with a blank field shows
    // as "4:".
    std::string columnsOf(const QString& code) {
        auto c = db::Cursor::open(practice.path(TableNo::ReportColumn), db::AccessMode::ReadOnly);
        auto rows = ReportColumnRows(**c, code);
        QStringList out;
        for (uint32_t r : *rows) {
            (void)(*c)->goTo(r);
            out << QStringLiteral("%1:%2").arg((*c)->asNumber("COLUMN")).arg(
                       QString::fromStdString((*c)->asString("FIELD")).trimmed());
        }
        return out.join(' ').toStdString();
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand to run the window's handler as a real pick would.
    void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(DefinitionWindowsTest, ListFiltersForItsCallerFindsAsTypedAndRemembersTheSort) {
    {
        // The list is scoped so that its destructor runs before the checks that follow the block,
        // which look at what closing leaves on the shared cursor.
        TReportListForm list(practice.files, ReportListFilter::CustomReports);
        list.show();
        QStringList codes;
        // Walking the shared cursor shows the caller's filter in force: the type S definition STMT
        // is hidden from the custom report list.
        for (db::Status s = header().first(); s && !header().eof(); s = header().next()) codes << sharedCode();
        EXPECT_EQ(codes, (QStringList{"ABLE", "ACE", "ZED"}));  // no statement form
        QTest::keyClicks(list.EditFind, "ab");
        EXPECT_EQ(sharedCode(), "ABLE");
        QTest::keyClicks(list.EditFind, "z");  // "ABZ": the first code at or after it
        EXPECT_EQ(sharedCode(), "ACE");
        // Sort index 1 is description order; the find box then searches descriptions, so "m" lands
        // on ZED, described "Middle".
        list.ComboBoxSort->setCurrentIndex(1);
        list.EditFind->clear();
        QTest::keyClicks(list.EditFind, "m");
        EXPECT_EQ(sharedCode(), "ZED");  // "Middle"
        list.OKClick();
        EXPECT_EQ(list.ResultCode(), ResultDialog::kAccept);
    }
    // Closing leaves the chosen row, unfiltered, in code order; the sort is remembered.
    EXPECT_EQ(sharedCode(), "ZED");
    EXPECT_EQ(header().indexName(), "CODE");
    EXPECT_TRUE(header().filter().empty());
    // The firm row's LIST5 field holds the sort index chosen in the list that just closed.
    EXPECT_EQ(practice[TableNo::Firm].asNumber("LIST5"), 1);
    // A new list for statement forms opens in the remembered description order, and its filter
    // lets only STMT through, so one step past the first row reaches the end.
    TReportListForm again(practice.files, ReportListFilter::StatementForms);
    again.show();
    EXPECT_EQ(again.ComboBoxSort->currentIndex(), 1);
    EXPECT_EQ(header().indexName(), "DESC");
    ASSERT_TRUE(header().first());
    EXPECT_EQ(sharedCode(), "STMT");
    ASSERT_TRUE(header().next());
    EXPECT_TRUE(header().eof());
    again.reject();
}

// Text past the last code finds nothing: no row is shown chosen and OK takes none, also when
// rows the filter hides lie past the last one shown.
TEST_F(DefinitionWindowsTest, ListTextPastTheLastCodeChoosesNothing) {
    // Each case pairs a filter with text that sorts after the last code it shows: "zz" after ZED
    // among the custom reports, and "t" after STMT among the statement forms, where the hidden ZED
    // still lies past it.
    struct Case {
        ReportListFilter filter;
        const char* past;
    } cases[] = {{ReportListFilter::CustomReports, "zz"}, {ReportListFilter::StatementForms, "t"}};
    for (const Case& c : cases) {
        // Both sort orders are tried for each filter; in description order "zz" is typed, which
        // sorts after "Zeta list" and "Statement" alike.
        for (const int sort : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.past << " sort " << sort);
            TReportListForm list(practice.files, c.filter);
            list.show();
            list.ComboBoxSort->setCurrentIndex(sort);
            // In code order a match is made first and then cleared, so the miss that follows
            // starts from a chosen row rather than from none.
            QTest::keyClicks(list.EditFind, sort == 0 ? "a" : "");
            list.EditFind->clear();
            QTest::keyClicks(list.EditFind, sort == 0 ? c.past : "zz");
            // With no match nothing may be shown selected, and OK must not accept, since there is
            // no row for it to take.
            EXPECT_FALSE(list.DBGrid1->selectionModel()->hasSelection());
            list.OKClick();
            EXPECT_NE(list.ResultCode(), ResultDialog::kAccept);
            // A row the user then picks is taken.
            list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(0, 0));
            list.OKClick();
            EXPECT_EQ(list.ResultCode(), ResultDialog::kAccept);
        }
    }
}

TEST_F(DefinitionWindowsTest, ListOpensTheEditorOfEachKindAfterClosing) {
    const struct {
        const char* code;
        bool format;
    } cases[] = {{"ABLE", true}, {"ACE", false}, {"STMT", false}};
    // Clicking Edit or Detail hides the list and records which definition to open and whether as a
    // format: ABLE (type C) opens through Edit as a format, while ACE and STMT open through
    // Detail.
    for (const auto& c : cases) {
        TReportListForm list(practice.files, ReportListFilter::All);
        list.show();
        QTest::keyClicks(list.EditFind, c.code);
        (c.format ? list.BitBtnEdit : list.BitBtnDetail)->click();
        EXPECT_FALSE(list.isVisible());
        ASSERT_TRUE(list.Opening().has_value()) << c.code;
        EXPECT_EQ(list.Opening()->code, c.code);
        EXPECT_EQ(list.Opening()->format, c.format);
    }
    // In pick-list mode the list offers only the copy button of the four checked; new, edit and
    // delete are hidden.
    TReportListForm picking(practice.files, ReportListFilter::All);
    picking.SetPickList();
    picking.show();
    EXPECT_FALSE(picking.BitBtnNew->isVisible());
    EXPECT_FALSE(picking.BitBtnEdit->isVisible());
    EXPECT_FALSE(picking.BitBtnDelete->isVisible());
    EXPECT_TRUE(picking.BitBtnCopy->isVisible());
    picking.reject();
}

TEST_F(DefinitionWindowsTest, ListDeletesADefinitionWithAllItsColumnsOnlyWhenConfirmed) {
    // Three columns are given to ABLE, one numbered 120, so the delete is shown to take columns
    // however they are numbered.
    for (int n : {1, 2, 120}) column({{"CODE", "ABLE"}, {"COLUMN", QString::number(n)}, {"FIELD", "CITY"}});
    TReportListForm list(practice.files, ReportListFilter::CustomReports);
    list.show();
    QTest::keyClicks(list.EditFind, "able");
    // Answering No shows the delete question and leaves ABLE stored; only the second attempt,
    // answered Yes, removes it.
    messages.answer(MessageAnswer::No);
    list.DeleteClick();
    EXPECT_EQ(messages.lastText(), kDeleteReportQuestion);
    EXPECT_EQ(stored("ABLE").Type, "C");
    messages.answer(MessageAnswer::Yes);
    list.DeleteClick();
    auto gone = FindReportDefinition(header(), "ABLE");
    EXPECT_FALSE(*gone);
    // ABLE held the only columns in the table, so a row count of zero shows that all three went
    // with the definition.
    auto c = db::Cursor::open(practice.path(TableNo::ReportColumn), db::AccessMode::ReadOnly);
    EXPECT_EQ(rowCount(**c), 0);
    list.reject();
}

TEST_F(DefinitionWindowsTest, NewDialogRefusesATakenCodeAndMakesTheChosenKind) {
    TNewReportForm dialog(practice.files);
    dialog.show();
    // Lower-case "stmt" clashes with the stored STMT, so the check for a taken code does not
    // depend on case; the dialog stays open after the message.
    dialog.MaskEditCode->setText("stmt");
    dialog.OKClick();
    EXPECT_EQ(messages.lastText(), kInvalidNewReportMessage);
    EXPECT_TRUE(dialog.isVisible());
    // The code is stored upper-cased, and the insurance kind makes a type S definition whose form
    // text starts as an empty service detail section.
    dialog.MaskEditCode->setText("claim1");
    dialog.EditDesc->setText("Dental claim");
    dialog.RadioInsurance->setChecked(true);
    dialog.OKClick();
    EXPECT_EQ(dialog.ResultCode(), ResultDialog::kAccept);
    EXPECT_EQ(sharedCode(), "CLAIM1");
    const ReportDefinition d = stored("CLAIM1");
    EXPECT_EQ(d.Type, "S");
    EXPECT_EQ(d.FormData, "[SERVICE DETAIL]\r\n[END SERVICE DETAIL]");
}

TEST_F(DefinitionWindowsTest, CopyDialogCopiesTheColumnsAndLandsOnTheCopy) {
    column({{"CODE", "ABLE"}, {"COLUMN", "1"}, {"FIELD", "CITY"}});
    column({{"CODE", "ABLE"}, {"COLUMN", "2"}, {"FIELD", "LASTNAME"}});
    // The copy dialog is given ABLE as its source; its refusals are tried in order: an empty code
    // first, then "zed", which matches ZED.
    TCopyReportForm dialog(practice.files, "ABLE");
    dialog.show();
    dialog.OKClick();
    EXPECT_EQ(messages.lastText(), kMissingReportCodeMessage);
    dialog.EditCode->setText("zed");
    dialog.OKClick();
    EXPECT_EQ(messages.lastText(), kReportCodeExistsMessage);
    // Once accepted, the shared cursor stands on the copy in code order, and both columns are
    // copied with their numbers and fields.
    dialog.EditCode->setText("able2");
    dialog.EditName->setText("Copy");
    dialog.OKClick();
    EXPECT_EQ(dialog.ResultCode(), ResultDialog::kAccept);
    EXPECT_EQ(sharedCode(), "ABLE2");
    EXPECT_EQ(header().indexName(), "CODE");
    EXPECT_EQ(columnsOf("ABLE2"), "1:CITY 2:LASTNAME");
}

TEST_F(DefinitionWindowsTest, StatementEditorSavesTheShownCodeAndCancelKeepsTheRow) {
    standOn("STMT");
    TCustomStatementForm editor(practice.files);
    editor.LineToSelect = 2;
    editor.FormSetup();
    EXPECT_EQ(editor.LabelCode->text(), "STMT");
    EXPECT_EQ(editor.MemoFormData->textCursor().selectedText(), "line 2");
    EXPECT_EQ(editor.LineToSelect, 0);

    // Changes followed by Cancel must not reach the stored text.
    editor.EditDesc->setText("Changed and cancelled");
    editor.MemoFormData->setPlainText("lost");
    editor.BitBtnCancel->click();
    EXPECT_EQ(stored("STMT").FormData, "line 1\r\nline 2\r\nline 3");

    // The editor is set up again on STMT to show that one editor object can be reused after a
    // cancel.
    standOn("STMT");
    editor.FormSetup();
    editor.EditDesc->setText("Family statement");
    editor.MemoFormData->setPlainText("[HEADING]\nnew\n[END HEADING]");
    // Another window moved the shared cursor into description order meanwhile.
    ASSERT_TRUE(header().setIndex("DESC"));
    ASSERT_TRUE(header().first());
    // Although the shared cursor now stands on ACE, the first row in description order, OK saves
    // to STMT, the code the editor shows. The memo's line breaks are stored as CR LF, and ACE
    // stays untouched.
    EXPECT_TRUE(editor.OKClick());
    EXPECT_EQ(stored("STMT").FormData, "[HEADING]\r\nnew\r\n[END HEADING]");
    EXPECT_EQ(stored("STMT").Desc.trimmed(), "Family statement");
    EXPECT_EQ(stored("ACE").FormData, "[FORM DETAIL]\r\n[END FORM DETAIL]");
}

// Font choices are saved to the stored definition at the moment they are made; filter operators
// and the label flag are saved only by OK.
TEST_F(DefinitionWindowsTest, FormEditorWritesOperatorsLabelFlagAndFonts) {
    standOn("ACE");
    TCustomFormForm editor(practice.files);
    editor.FormSetup();
    EXPECT_EQ(editor.CurrentCode(), "ACE");

    // A font is stored at once, even when the editor is then left with Cancel.
    DefinitionFontChooser() = [](QWidget*, const QFont&) -> std::optional<QFont> {
        // The font chooser hook is replaced by one that answers at once, so no dialog opens; it is
        // reset to nullptr straight after the click so that later tests get the normal chooser.
        QFont f(QStringLiteral("Liberation Serif"), 14);
        f.setBold(true);
        f.setItalic(true);
        return f;
    };
    editor.BitBtnFont[2]->click();
    DefinitionFontChooser() = nullptr;
    editor.CancelClick();
    // Font slot 2 stores the name, the size 14, and style 3 for bold with italic, even though the
    // editor was then cancelled.
    ReportDefinition d = stored("ACE");
    EXPECT_EQ(d.FontName[2], "Liberation Serif");
    EXPECT_EQ(d.FontSize[2], 14);
    EXPECT_EQ(d.FontStyle[2], 3);

    standOn("ACE");
    editor.FormSetup();
    // Operator 1 is picked after its file is named; the pick puts the editor's data source into
    // editing.
    editor.FiltersPage->ComboFile[1]->setEditText("Patient");
    choose(editor.FiltersPage->ComboOperator[1], 2);  // "less than"
    EXPECT_TRUE(editor.Source()->isEditing());
    QTest::keyClick(editor.FiltersPage->ComboOperator[0], Qt::Key_Delete);  // cleared
    // The "Label Margins" line in the form text is what the stored Label flag is taken from.
    editor.MemoFormData->setPlainText("[FONTS]\n [ Label Margins 0.5, 0.5 ]\n[FORM DETAIL]\n[END FORM DETAIL]");
    editor.OKClick();
    d = stored("ACE");
    // The cleared operator is stored as -1, the picked one as its index 2, and operator 2,
    // untouched, stays 0.
    EXPECT_EQ(d.FltrOp[0], -1);
    EXPECT_EQ(d.FltrOp[1], 2);
    EXPECT_EQ(d.FltrOp[2], 0);
    EXPECT_TRUE(d.Label);
}

TEST_F(DefinitionWindowsTest, FilterFilesOfferOnlyTheChosenFiles) {
    define({{"CODE", "JOIN"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"SEC_FILE2", "Client"}});
    standOn("JOIN");
    TCustomFormForm editor(practice.files);
    editor.FormSetup();
    DropDownBox* file = editor.FiltersPage->ComboFile[0];
    // The file list is filled just before it drops down, with only the files the definition names
    // and in that order: the primary file, then SEC_FILE2.
    file->BeforeDropDown();
    QStringList offered;
    for (int i = 0; i < file->count(); ++i) offered << file->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Patient", "Client"}));
    editor.CancelClick();
}

TEST_F(DefinitionWindowsTest, ColumnEditorAddsDeletesAndMovesColumns) {
    for (int n = 1; n <= 3; ++n)
        column({{"CODE", "ABLE"}, {"COLUMN", QString::number(n)}, {"FILE", "Patient"},
                {"FIELD", QStringList{"CODE", "LASTNAME", "CITY"}[n - 1]}});
    // The three columns hold CODE, LASTNAME and CITY, numbered 1 to 3.
    standOn("ABLE");
    TCustomReportForm editor(practice.files);
    editor.FormSetup();
    ASSERT_EQ(editor.GridColumns->rowCount(), 3);
    EXPECT_EQ(editor.ColumnCount(), 3);

    // Deleting the middle row asks first; after it the remaining columns are numbered 1 and 2
    // again.
    editor.GridColumns->setCurrentCell(1, 0);
    messages.answer(MessageAnswer::Yes);
    editor.DeleteColumnClick();
    EXPECT_EQ(messages.lastText(), kDeleteColumnQuestion);
    EXPECT_EQ(columnsOf("ABLE"), "1:CODE 2:CITY");
    // The added column is numbered 4 here, not 3, with an empty field; the grid moves to its row,
    // which shows kUndefinedColumnFile until a file is chosen.
    editor.AddColumnClick();
    EXPECT_EQ(columnsOf("ABLE"), "1:CODE 2:CITY 4:");
    EXPECT_EQ(editor.GridColumns->currentRow(), 2);
    EXPECT_EQ(editor.GridColumns->item(2, 0)->text(), kUndefinedColumnFile);

    // Moving the first column earlier changes nothing. Moving it later swaps its field with the
    // second: the numbers stay in place, and the label then shows 2, the moved column's new
    // number.
    editor.GridColumns->setCurrentCell(0, 0);
    editor.MoveColumnClick(-1);  // the first goes no earlier
    EXPECT_EQ(columnsOf("ABLE"), "1:CODE 2:CITY 4:");
    editor.MoveColumnClick(+1);
    EXPECT_EQ(columnsOf("ABLE"), "1:CITY 2:CODE 4:");
    EXPECT_EQ(editor.LabelColumn->text(), "2");
    editor.OKClick();
}

// The columns of the definition lie on a damaged page of their index: the failure is told, and
// the editor offers none of them to edit, nor a new one (it would be numbered beside columns it
// could not read). The rows stay as they were.
TEST_F(DefinitionWindowsTest, ColumnEditorOverUnreadableColumnsOffersNothingToEdit) {
    // Columns enough that their keys fill leaves below the tag's root.
    constexpr int kColumns = 400;
    // The record number of column 300 (three quarters of 400) names the row whose index leaf is
    // damaged, well inside the tag's leaves.
    uint32_t late = 0;
    {
        auto c = db::Cursor::open(practice.path(TableNo::ReportColumn), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        for (int n = 1; n <= kColumns; ++n) {
            ASSERT_TRUE(addRow(**c, {{"CODE", "ABLE"}, {"COLUMN", QString::number(n)},
                                     {"FILE", "Patient"}, {"FIELD", "CODE"}}));
            if (n == kColumns * 3 / 4) late = (*c)->recordNumber();
        }
    }
    // Files are closed before the damage is made and opened again after, so the windows read the
    // damaged index from disk.
    practice.files.closeAll();
    DamageLeafHolding(practice.path(TableNo::ReportColumn), "CODE", late);
    practice.open();
    standOn("ABLE");

    TCustomReportForm editor(practice.files);
    editor.FormSetup();
    // Setup shows exactly one message, an error; the grid stays empty and every column command is
    // disabled, the column data source included.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(editor.GridColumns->rowCount(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{editor.BitBtnAddColumn, editor.BitBtnDeleteColumn,
                                                      editor.ButtonColumnUp, editor.ButtonColumnDown})
        EXPECT_FALSE(w->isEnabled()) << w->accessibleName().toStdString();
    EXPECT_FALSE(editor.ColumnSource()->isEnabled());
    editor.CancelClick();

    // After Cancel, all 400 column rows are still in the table.
    auto c = db::Cursor::open(practice.path(TableNo::ReportColumn), db::AccessMode::ReadOnly);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(rowCount(**c), kColumns);
}

// A heading or title longer than its field is refused as it is typed, not cut when stored.
TEST_F(DefinitionWindowsTest, ColumnEditorTextsStopAtTheirFieldsLength) {
    // One column is enough for the column editor's fields to exist; three of its text edits are
    // checked for a 40-character limit.
    column({{"CODE", "ABLE"}, {"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "CODE"}});
    standOn("ABLE");
    TCustomReportForm editor(practice.files);
    editor.FormSetup();
    editor.show();
    for (const char* name : {"DBEditHEADING1", "DBEditHEADING6", "DBEditTITLE1"}) {
        auto* edit = editor.findChild<QLineEdit*>(name);
        ASSERT_TRUE(edit) << name;
        EXPECT_EQ(edit->maxLength(), 40) << name;
    }
    editor.OKClick();
}

// Builds a whole report through the editor, primary file, key, two columns, heading and sort, then
// prints it and reads back the PDF text.
TEST_F(DefinitionWindowsTest, ColumnEditorMakesAReportOfPatientsByCityThatPrints) {
    define({{"CODE", "BYCITY"}, {"TYPE", "C"}, {"DESC", "Patients by city"}});
    standOn("BYCITY");
    TCustomReportForm editor(practice.files);
    editor.FormSetup();
    // File and key lists are filled just before they drop down, so BeforeDropDown is called before
    // each pick that needs the list.
    choose(editor.FilesPage->ComboPriFile, ColumnReportFileNames().indexOf("Patient"));
    editor.FilesPage->ComboPriKey->BeforeDropDown();
    choose(editor.FilesPage->ComboPriKey, editor.FilesPage->ComboPriKey->findText("CODE"));
    // A failed ASSERT inside this lambda returns only from the lambda, so the test goes on after
    // it with the failure recorded.
    const auto addColumn = [&](const QString& field, const QString& title) {
        editor.AddColumnClick();
        editor.ComboColumnFile->BeforeDropDown();
        choose(editor.ComboColumnFile, editor.ComboColumnFile->findText("Patient"));
        choose(editor.ComboColumnField, editor.ComboColumnField->findData(field));
        ASSERT_TRUE(editor.ColumnSource()->setFieldText("WIDTH", "1.5"));
        ASSERT_TRUE(editor.ColumnSource()->setFieldText("TITLE1", title));
    };
    addColumn("CITY", "City");
    addColumn("LASTNAME", "Last Name");
    ASSERT_TRUE(editor.Source()->setFieldText("HEADING1", "Patients by City"));
    // The report is sorted on CITY, and the saved definition must record that as its first sort
    // field.
    editor.ComboSort[0]->BeforeDropDown();
    choose(editor.ComboSort[0], editor.ComboSort[0]->findData("CITY"));
    editor.OKClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(stored("BYCITY").SortFld[0], "CITY");

    const QString text = runToPdfText("BYCITY");
    EXPECT_TRUE(text.contains("Patients by City")) << text.toStdString();
    // The practice's patients must print in city order, Albany before Boston before Chicago, under
    // the typed heading.
    const qsizetype albany = text.indexOf("Albany"), boston = text.indexOf("Boston"), chicago = text.indexOf("Chicago");
    EXPECT_TRUE(albany >= 0 && albany < boston && boston < chicago) << text.toStdString();
    EXPECT_TRUE(text.contains("Jones")) << text.toStdString();
}

}  // namespace
}  // namespace tolvenix::test
