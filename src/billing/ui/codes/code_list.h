#pragma once

#include <functional>
#include <memory>

#include "billing/codes/code_list_find.h"
#include "core/ui/kit/result_dialog.h"
#include "tolvenix/db/cursor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;
class NearestFind;

inline const QString kCodeListCaption = QStringLiteral("Billing Code List");

// "Billing Code List" (window 14): finds billing codes by code or description, on the short
// list, among payments and adjustments, or by a word of the description. Shown modally as the
// maintenance entry (New and Edit open the code window), as a pick list (result 13, the shared
// Code cursor on the chosen row) or in select mode (results 113 and 114 for the caller).
class TCodeList : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 14;
    // Opens the code window on a new code (recno 0) or on a row; the list is closed first.
    using OpenCodeForm = std::function<void(uint32_t recno)>;

    TCodeList(TFileForm& files, QWidget* parent = nullptr);
    ~TCodeList() override;

    // Settings a caller makes before showing the list; all are cleared when it closes.
    bool Maintenance = false;
    bool SelectMode = false;
    bool PaymentsOnly = false;
    QString StartText;
    int PreselectedRecord = 0;
    OpenCodeForm openCodeForm;

    // The chosen row's record number (select mode, and after a pick).
    uint32_t ChosenRecord() const { return m_chosen; }

    // Shown only once its codes are read (a failure is told, and gives result 0 unshown).
    int exec() override;

    void OKClick();
    void NewClick();
    void EditClick();
    void DeleteClick();

    QLineEdit* EditFind = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QCheckBox* CheckBoxShort = nullptr;
    QCheckBox* CheckBoxPayments = nullptr;
    QCheckBox* CheckBoxWord = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnEdit = nullptr;
    QPushButton* BitBtnDelete = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the list's own cursor on the settings the caller made and finds the first code;
    // false (told) when the codes cannot be read.
    bool prepare();
    CodeListOptions options() const;
    // Each finds the find box's text; a failure is reported, and it or a text past the last
    // code leaves no row chosen. False when the engine failed.
    bool resort();
    void find();
    void shown(const db::Status& found);
    void startAt(const QString& text);
    bool hasRow() const;
    void openCode(bool isNew);
    void storeSort();

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_codes;
    DataSource* m_source = nullptr;
    CursorTableModel* m_model = nullptr;
    NearestFind* m_find = nullptr;
    uint32_t m_chosen = 0;
    bool m_quiet = false;
};

}  // namespace tolvenix::ui
