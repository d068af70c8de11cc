#pragma once

#include <QPointer>
#include <QTableView>

#include "core/ui/kit/data_source.h"
#include "patients/custom/custom_field_grid.h"

namespace tolvenix::ui {

class CustomFieldModel;

// Which record window a custom-field grid serves: the definitions' FILE value, the number of
// CUSTOM fields its record has, the rows rule and the message of a row held elsewhere.
struct CustomFieldOwner {
    QString file;
    int fieldCount = kCustomFieldItems;
    bool patientWindow = false;
    QString inUseMessage;

    static CustomFieldOwner patient() {
        return {QStringLiteral("PATIENT"), 20, true, kPatientFileInUseMessage};
    }
    static CustomFieldOwner contact() {
        return {QStringLiteral("CONTACT"), 10, false, kContactInUseMessage};
    }
    static CustomFieldOwner employee() {
        return {QStringLiteral("EMPLOYEE"), 20, false, kEmployeeFileInUseMessage};
    }
};

// The two-column grid of a record's practice-defined fields (`DrawGridCustom`): the labels in
// the fixed first column, the values of CUSTOM1 onward in the second. A value is stored when
// its cell is left (or the editor is closed): Number fields formatted with their decimals,
// the record put in edit first (a row held by another workstation gives the owner's in-use
// message and stores nothing).
//
// Use: give it the window's data source (its own cursor on the record's file), then load the
// definitions at the window's set-up. Call endEdit() before posting, moving, changing page
// or closing so that a cell being typed is handed back first.
class CustomFieldGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 17;
    static constexpr int kLabelWidth = 180;

    explicit CustomFieldGrid(CustomFieldOwner owner, QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    // Reads the owner's definitions from the shared CustomFields cursor and shows their rows;
    // the grid hides itself when no row is to be shown.
    void loadDefinitions(TFileForm& files);
    void setDefinitions(const CustomFieldDefs& defs);

    const CustomFieldOwner& owner() const { return m_owner; }
    const CustomFieldDefs& definitions() const { return m_defs; }
    int rowsShown() const;
    // Hands a cell being edited back to the record (its text stored) and ends the edit.
    void endEdit();
    // Stores a typed value of row `row` (0-based) as the grid does when its cell is left.
    void storeText(int row, const QString& typed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void widenValueColumn();

    CustomFieldOwner m_owner;
    CustomFieldDefs m_defs;
    CustomFieldModel* m_model;
    QPointer<DataSource> m_source;
};

}  // namespace tolvenix::ui
