#pragma once

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "core/ui/kit/call_back.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/child_form.h"
#include "patients/records/rule_outcome.h"
#include "patients/ui/record_window.h"
#include "tolvenix/db/cursor.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::patients {
class PhotoFrame;
class PhotoMenu;
struct PhotoMenuOptions;
}

namespace tolvenix::ui {

class CustomFieldGrid;
class TAutoFillPanel;

inline const QString kRecordDeleteQuestion = QStringLiteral("Delete record?");

// The frame every record window of the patients subsystem shares: its own cursor bound through
// a data source, pages, the row of Help, OK, Cancel and the record navigator, the status bar,
// insert and edit modes of the code, New and Delete, the notes page and the keys. The rules on
// post run in the cursor's before-post hook, so a move, a page change and OK all meet them.
class TRecordForm : public TChildForm, public RecordWindow {
    Q_OBJECT

public:
    TRecordForm(TFileForm& files, Lifetime lifetime, QWidget* parent = nullptr);
    ~TRecordForm() override;

    db::Cursor* table() const { return m_table.get(); }
    DataSource* source() const { return m_source; }
    // The control bound to a field (the code edit for the code field).
    QWidget* control(const QString& field) const;
    bool InsertMode() const { return m_insertMode; }
    QString statusText() const;

    virtual void BitBtnNewClick();
    void DeleteClick();
    void OKClick();
    void CancelClick();
    // Posts a row being edited or inserted; false (after the refusal was shown) when refused.
    virtual bool postPending();
    // Moves to a record number (posting first), as the list windows' Edit does.
    bool GotoRecNo(uint32_t recno);
    void navigate(int step);  // 0 first, 1 prior, 2 next, 3 last

    // RecordWindow: what the lists and the patient window ask of the window.
    void SetStartCode(const QString& code) override { StartCode = code; }
    void NewRecord() override { BitBtnNewClick(); }
    bool GotoRecord(uint32_t recordNumber) override { return GotoRecNo(recordNumber); }
    // The pick-list return target the window hands its code to when it closes.
    TCallBack& CallBack() override { return m_callBack; }

    // An extra instance frees itself when closed.
    bool FreeOnClose = false;
    QString StartCode;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    QPushButton* BitBtnSearch = nullptr;
    QToolButton* NavFirst = nullptr;
    QToolButton* NavPrior = nullptr;
    QToolButton* NavNext = nullptr;
    QToolButton* NavLast = nullptr;
    QLabel* StatusBar1 = nullptr;
    QLabel* LabelCode = nullptr;
    QLineEdit* DBEditCode = nullptr;
    QLabel* DBTextCode = nullptr;
    QPlainTextEdit* DBMemoNotes = nullptr;
    CustomFieldGrid* GridCustom = nullptr;
    TAutoFillPanel* PanelAutoFill = nullptr;
    QPushButton* BitBtnPhoto = nullptr;
    patients::PhotoFrame* ImagePhoto = nullptr;
    patients::PhotoMenu* PhotoMenu1 = nullptr;

protected:
    // What each window adds.
    virtual RuleOutcome postRules(db::Cursor& row) = 0;
    virtual db::Status fillNewRow(db::Cursor& row) = 0;
    // The delete after "Delete record?" was answered Yes.
    virtual RuleOutcome deleteRow() = 0;
    // After a post and a delete (the shared cursor of the file is refreshed).
    virtual void refreshShared() {}
    // After every move to another row.
    virtual void afterScroll();
    // A page was chosen (after a new row was posted).
    virtual void pageShown(int index);
    // The control that takes the focus in edit mode on the first page.
    virtual QWidget* firstControl() const = 0;
    // The status bar's text for the current row.
    virtual QString rowStatusText() const;
    // Cancel: drops what is being edited or inserted.
    virtual void cancelPending();
    // Closing: the window's own cursors are closed here.
    virtual void closeTables();
    virtual void searchClick() {}

    // Opening the window's cursor on the file of a shared table, with a tag and a filter; the
    // before-post hook runs postRules. False after the error was shown.
    bool openTable(int tableNumber, const char* tag, const char* filter);
    std::unique_ptr<db::Cursor> openOwn(int tableNumber);

    // Building: the page frame and its bottom row; then pages; finishLayout sizes the panel.
    QWidget* newPage(const QString& caption);
    QLineEdit* boundEdit(QWidget* parent, const QString& field, const QString& mask = QString(),
                         QLineEdit* edit = nullptr);
    QWidget* bind(QWidget* control, const QString& field);
    // Caption with its buddy in a grid cell pair.
    static QLabel* addRow(QGridLayout* grid, int row, int column, const QString& caption,
                          QWidget* control, int span = 1);
    // The code cell: the label, the code edit (insert mode) and the code text (edit mode).
    QWidget* buildCodeCell(QWidget* parent, const QString& field, const QString& mask);
    // The code cell as the first row of a page grid; gives the next row.
    int addCodeRow(QGridLayout* grid, QWidget* page, const QString& field, const QString& mask);
    void setCodeCaptions(const QString& insertCaption, const QString& editCaption);
    QWidget* buildNotesPage(const QString& caption, const QString& printTitleField);
    // Search, Photo (disabled until the photo menu exists), New, Delete: the page-1 buttons.
    QWidget* buildRecordButtons(QWidget* parent, bool withPhoto, const QString& photoCaption);
    // A dial button beside a telephone edit (no telephone line yet: disabled) and the e-mail one.
    QWidget* withDialButton(QWidget* parent, QLineEdit* edit, const QString& hint);
    QWidget* withSendEmail(QWidget* parent, QLineEdit* edit);
    // A code edit with its list button (F5 does the same) and the look-up hint over `table`.
    QWidget* withListButton(QWidget* parent, QLineEdit* edit, const QString& hint, bool enabled,
                            std::function<void()> pick);
    // The birth date: the date edit with its keys, spin buttons and the calendar.
    QWidget* dateCell(QWidget* parent, const QString& field);
    // Leaving the edit capitalises a text typed all in lower case.
    void properCaseOnLeave(QLineEdit* edit);
    // Leaving the zip edit fills a blank city and the state from the zip list.
    void cityFromZipOnLeave(QLineEdit* zip);
    // Leaving the last-name edit while the row is edited fills a blank title from the name.
    void titleFromNameOnLeave(QLineEdit* lastName);
    // Rows of the grid from `row` on; each gives the next free row.
    int addNameRows(QGridLayout* grid, int row, QWidget* page);
    int addAddressRows(QGridLayout* grid, int row, QWidget* page, const QString& stateMask);
    int addPhoneRows(QGridLayout* grid, int row, QWidget* page);
    QLineEdit* phoneEdit(QWidget* parent, const QString& field);
    void finishLayout(int helpContext);
    // The first page's photo frame at the right and its photo menu on the "&Photo" button,
    // over PICTURE, with the page's buttons below the field grid.
    void buildPhotoPage(QWidget* page, QGridLayout* grid, const QString& photoCaption,
                        const patients::PhotoMenuOptions& options);

    // The end of every FormSetup: first page, custom grid shown when it has rows, sized, shown
    // in front with the first control focused.
    void showSetUp();
    void InsertModeOn();
    void EditModeOn();
    // Puts the row into edit (a new row stays in insert); false after the error was shown.
    virtual bool editRow();
    void showOutcome(const RuleOutcome& outcome);
    void showStatus(const db::Status& status);

    // "&Spelling" of the notes: the row is put into edit and checked once it is on file.
    void spellNotes();

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_table;
    DataSource* m_source = nullptr;
    QWidget* m_panel = nullptr;
    QList<QPair<QString, QWidget*>> m_controls;
    // Plain Page Up and Page Down move too (the Reminders window).
    bool m_plainPageKeys = false;
    bool m_codeRefused = false;

private:
    db::Status beforePost(db::Cursor& row);
    void pageChanged(int index);
    void importNotes();
    void exportNotes();
    void printNotes();

    TCallBack m_callBack;
    bool m_insertMode = false;
    bool m_refusalShown = false;
    int m_helpContext = 0;
    int m_lastPage = 0;
    QString m_insertCaption;
    QString m_editCaption;
    QString m_printTitleField;
    QStackedWidget* m_codeStack = nullptr;
};

}  // namespace tolvenix::ui
