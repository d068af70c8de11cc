#pragma once

#include "core/ui/kit/result_dialog.h"

class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;

// "Code Lookup": the codes of one type of the data module's shared Lookup cursor, to choose,
// add, change or delete one. Made for each use and shown modally; on the result 13 the shared
// cursor stands on the chosen code. A type of two characters shares the list of its first
// character ("18" the list of "1").
class TLookupList : public ResultDialog {
    Q_OBJECT

public:
    TLookupList(TFileForm& files, const QString& type, QWidget* parent = nullptr);
    ~TLookupList() override;

    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnEdit = nullptr;
    QPushButton* BitBtnDelete = nullptr;

    void OKClick();
    void NewClick() { editCode(true); }
    void EditClick() { editCode(false); }
    void DeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editCode(bool isNew);
    bool hasCurrentCode() const;

    TFileForm& m_files;
    QString m_type;
    DataSource* m_source = nullptr;
    CursorTableModel* m_model = nullptr;
};

}  // namespace tolvenix::ui
