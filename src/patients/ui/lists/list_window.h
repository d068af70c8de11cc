#pragma once

#include <QPointer>
#include <optional>

#include "core/ui/kit/result_dialog.h"
#include "tolvenix/db/status.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DataSource;
class ListGridModel;
class RecordWindow;
class WindowFactory;

// The pattern of the four pick lists: a find box that moves through the rows as the user types,
// a "&Sort by:" choice remembered in the practice record, a grid over the list's cursor and the
// buttons OK, Cancel, Help, New, Edit and Delete. Each list says what its sorts, find, columns
// and buttons do.
class TListWindow : public ResultDialog {
    Q_OBJECT
public:
    static constexpr int kNewResult = 113;
    static constexpr int kEditResult = 114;

    // `helpContext` -1: the list has no help page (its Help button stays disabled).
    TListWindow(TFileForm& files, WindowFactory* factory, const QString& caption,
                int helpContext, QWidget* parent = nullptr);

    // A pick-only list: New, Edit and Delete hidden, the button frame ending above them.
    void setPickOnly(bool pickOnly);
    bool pickOnly() const { return m_pickOnly; }

    QLineEdit* findEdit() const { return m_findEdit; }
    QComboBox* sortBox() const { return m_sortBox; }
    QTableView* grid() const { return m_grid; }
    ListGridModel* model() const { return m_model; }
    DataSource* dataSource() const { return m_source; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QLabel* findLabel() const { return m_findLabel; }

protected:
    // Sets the grid's columns over the source (built by the list once its cursor exists).
    void setGridModel(ListGridModel* model);
    // A box and its label placed before the sort choice (the address list's view).
    void addChoice(QLabel* label, QComboBox* box);

    // Chooses the index tag of sort item `index` and finds the find box's text; the engine's
    // answer, which findDone() acts on.
    virtual db::Status applySort(int index) = 0;
    virtual db::Status applyFind(const QString& text) = 0;
    // The remembered sort item (LISTn of the practice record).
    virtual const char* listField() const = 0;
    // OK, double click and Enter.
    virtual void accepted() = 0;
    virtual void newOrEdit(bool isNew) = 0;
    virtual void deleteRow() = 0;
    // Whether New (and Edit) can open their window.
    virtual bool recordWindowExists() const = 0;
    // After the sort choice was set from the practice record and applied.
    virtual db::Status shown() { return {}; }
    // FormClose, before the sort choice is stored.
    virtual void closing() {}

    // OK of a list that opens its record window (`openOnOK`): Edit on the chosen row; an empty
    // view opens nothing, so no blank record is started by a stray Enter. False when the list
    // does not open records on OK.
    bool editOnOK(bool openOnOK);
    // The row New or Edit works on: its record number, 0 with `isNew` set when the view has no
    // rows; none when rows are shown but none is chosen (a find past the last key or one that
    // failed), so Edit opens nothing.
    std::optional<uint32_t> chosenRecord(bool& isNew);
    // HandBackNewEdit: closes with 113 for new or 114 for edit.
    void handBack(bool isNew) { closeWith(isNew ? kNewResult : kEditResult); }
    // Closes the list, then sets the record window up on a new record or on the row.
    void openRecord(RecordWindow* window, bool isNew, uint32_t recno);
    // Whether a row is chosen: the last find stopped on a row, or the user picked one since.
    bool gridRowCurrent();
    // After a find moved the cursor: the grid reads again; a failure is reported (damage
    // offers the repair) and, like a find past the last key, leaves no row chosen.
    void findDone(const db::Status& answer);
    // Sets the grid's column widths; run when the list is shown and whenever the grid's visible
    // width changes (a scroll bar coming or going), so the leading columns end exactly at the
    // grid's right edge (gridRoom) and the next column starts past it, reached by scrolling,
    // never shown as a cut sliver.
    virtual void sizeColumns() {}
    int gridRoom() const;
    // The grid and the controls read the cursor's rows again.
    void rowsMoved();
    void closeWithResult(int result) { closeWith(result); }
    void setFindMask(const QString& mask);

    TFileForm& m_files;
    QPointer<WindowFactory> m_factory;
    DataSource* m_source;

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSortChanged(int index);
    bool cursorOnRow() const;
    void onFindChanged();

    ListGridModel* m_model = nullptr;
    QLabel* m_findLabel;
    QLineEdit* m_findEdit;
    QLabel* m_sortLabel;
    QComboBox* m_sortBox;
    QTableView* m_grid;
    QFrame* m_buttonFrame;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
    QPushButton* m_new;
    QPushButton* m_edit;
    QPushButton* m_delete;
    bool m_pickOnly = false;
    bool m_applying = false;
    bool m_chosen = false;
    bool m_findFailed = false;
    int m_choiceColumn = 0;
};

}  // namespace tolvenix::ui
