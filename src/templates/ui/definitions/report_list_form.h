#pragma once

#include <optional>

#include "core/ui/kit/result_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class NearestFind;
class DataSource;

inline const QString kReportListCaption = QStringLiteral("Custom Reports");

// Which definitions a caller lists: all, column and form reports, or statement and claim forms.
enum class ReportListFilter { All, CustomReports, StatementForms };

// The editor the list asks its opener to show once it has closed: the definition's format
// (the column editor, or the designer) or its detail editor.
struct ReportListOpening {
    QString code;
    bool format = false;
};

// "Custom Reports" (window 36): the definitions on the data module's shared ReportHeader cursor,
// filtered for the caller while the list is open, found as typed, sorted by code or description
// (remembered in the practice record). Result 13 leaves the shared cursor on the chosen row.
class TReportListForm : public ResultDialog {
    Q_OBJECT
public:
    TReportListForm(TFileForm& files, ReportListFilter filter, QWidget* parent = nullptr);
    ~TReportListForm() override;

    // As a pick list ("&Search" of the editors): no New, Edit Format or Delete.
    void SetPickList();
    const std::optional<ReportListOpening>& Opening() const { return m_opening; }

    void OKClick();
    void NewClick();
    void EditClick(bool format);
    void DeleteClick();
    void CopyClick();

    QLineEdit* EditFind = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnEdit = nullptr;
    QPushButton* BitBtnDetail = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    QPushButton* BitBtnCopy = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void resort();
    void find();
    void reload();
    bool hasRow() const;
    QString currentCode() const;

    TFileForm& m_files;
    ReportListFilter m_filter;
    DataSource* m_source = nullptr;
    NearestFind* m_find = nullptr;
    std::optional<ReportListOpening> m_opening;
};

// Shows the list modally as a pick list over the caller's definitions; the chosen code.
std::optional<QString> PickReportDefinition(TFileForm& files, ReportListFilter filter, QWidget* parent);
// F5 in the edit opens that pick list and puts the chosen code in the edit.
void ListDefinitionsOnF5(QLineEdit* edit, TFileForm& files, ReportListFilter filter);

}  // namespace tolvenix::ui
