#pragma once

#include <array>
#include <memory>
#include <vector>

#include "templates/ui/definitions/definition_editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace tolvenix::ui {

class DropDownBox;

inline const QString kCustomReportFormCaption = QStringLiteral("Design Custom Report");

// "Design Custom Report" (window 33): a column report definition's files, columns, titles,
// headings, margins, filters and sort fields. The columns are the definition's rows numbered
// 0 to 99, on a cursor of the window's own.
class TCustomReportForm : public TDefinitionEditor {
    Q_OBJECT
public:
    static constexpr int FormNumber = 33;
    explicit TCustomReportForm(TFileForm& files, QWidget* parent = nullptr);
    ~TCustomReportForm() override;

    void AddColumnClick();
    void DeleteColumnClick();
    // +1: the current column one place later; -1: one place earlier.
    void MoveColumnClick(int step);
    void ClearSortClick();
    // Makes the grid's row the current column.
    void SelectColumn(int row);

    int ColumnCount() const { return m_count; }
    DataSource* ColumnSource() const { return m_columnSource; }

    QTableWidget* GridColumns;
    QPushButton* BitBtnAddColumn;
    QPushButton* BitBtnDeleteColumn;
    QLabel* LabelColumn;
    QToolButton* ButtonColumnUp;
    QToolButton* ButtonColumnDown;
    DropDownBox* ComboColumnFile;
    DropDownBox* ComboColumnField;
    std::array<DropDownBox*, 5> ComboSort{};
    QCheckBox* CheckTotalOnly;

protected:
    void definitionChanged() override;
    void releaseDefinition() override;
    bool postPending() override;

private:
    QWidget* columnPropertiesPage();
    QWidget* columnTitlesPage();
    QWidget* headingsPage();
    QWidget* marginsPage();
    QWidget* filtersPage();
    QWidget* sortingPage();
    // A font name edit with its "Select Font [F5]" button over the fields prefix+FONTNAME+suffix etc.
    QWidget* fontEdit(QWidget* parent, DataSource* source, const QString& prefix, const QString& suffix);
    bool openColumns();
    // Reads the column rows again and makes the row with this record number current. Columns
    // that cannot be read are not offered for editing (showNoColumns): a column added then
    // would take a number one of them already has.
    void showColumns(uint32_t current);
    void showNoColumns();
    bool postColumn();

    std::unique_ptr<db::Cursor> m_columns;
    DataSource* m_columnSource;
    std::vector<uint32_t> m_rows;
    int m_count = 0;
};

}  // namespace tolvenix::ui
