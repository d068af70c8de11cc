#pragma once

#include <QDialog>
#include <memory>

#include "tolvenix/db/cursor.h"

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;

inline const QString kBillHistoryCaption = QStringLiteral("Billing History");

// "Billing History": the statement and claim runs that sent one bill, to read, correct, add
// by hand or delete. Made for each use, shown modally, freed by the caller.
class TBillHistoryForm : public QDialog {
    Q_OBJECT

public:
    TBillHistoryForm(TFileForm& files, int invoice, QWidget* parent = nullptr);
    ~TBillHistoryForm() override;

    void NewClick();
    void DeleteClick();
    void OKClick();
    void CancelClick();

    db::Cursor* TableHistory() const { return m_history.get(); }

    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* DBMemoNotes = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepDate(int days);

    TFileForm& m_files;
    int m_invoice;
    std::unique_ptr<db::Cursor> m_history;
    DataSource* m_source = nullptr;
    CursorTableModel* m_model = nullptr;
};

}  // namespace tolvenix::ui
