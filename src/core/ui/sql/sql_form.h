#pragma once

#include "core/sql/sql_query.h"
#include "core/ui/shell/child_form.h"

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class SqlResultModel;

inline const QString kSqlCaption = QStringLiteral("Tolvenix SQL");

// "Tolvenix SQL": a query typed or loaded from a ".sql" file, run read-only against the open
// practice's tables, its result in a read-only grid, printed through the report writer. A new
// window for each use; it frees itself when closed.
class TSQLForm : public TChildForm {
    Q_OBJECT

public:
    explicit TSQLForm(TFileForm& files, QWidget* parent = nullptr);
    ~TSQLForm() override;

    void FormSetup();

    void ExecuteClick();
    void ClearClick();
    void OpenClick();
    void SaveClick();
    void PrintClick();

    QPlainTextEdit* MemoSQL = nullptr;
    QTableView* GridResult = nullptr;
    QPushButton* BitBtnExecute = nullptr;
    QPushButton* BitBtnClear = nullptr;
    QPushButton* BitBtnOpen = nullptr;
    QPushButton* BitBtnSave = nullptr;
    QPushButton* BitBtnPrint = nullptr;
    QPushButton* BitBtnClose = nullptr;

    SqlResultModel* resultModel() const { return m_model; }

private:
    void closeQuery();

    TFileForm& m_files;
    SqlQuery m_query;
    SqlResultModel* m_model = nullptr;
};

}  // namespace tolvenix::ui
