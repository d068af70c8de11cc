#pragma once

#include "core/ui/kit/result_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CursorTableModel;
class NearestFind;
class DataSource;

inline const QString kFeeListCaption = QStringLiteral("Fee Schedule List");

// "Fee Schedule List": the schedules on the data module's shared FeeSchedule cursor, to choose
// one (result 13, the shared cursor on the chosen row), add one or delete one. Made for each
// use and shown modally.
class TFeeList : public ResultDialog {
    Q_OBJECT

public:
    explicit TFeeList(TFileForm& files, QWidget* parent = nullptr);
    ~TFeeList() override;

    void OKClick();
    void NewClick();
    void DeleteClick();

    QLineEdit* EditFind = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnDelete = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resort();
    void find();
    bool hasRow() const;

    TFileForm& m_files;
    DataSource* m_source = nullptr;
    CursorTableModel* m_model = nullptr;
    NearestFind* m_find = nullptr;
};

}  // namespace tolvenix::ui
