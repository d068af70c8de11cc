#pragma once

#include <functional>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/cursor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DataSource;
class DateEdit;

inline const QString kClaimsManagementCaption = QStringLiteral("Claims Management");
inline const QString kInvalidDateCaption = QStringLiteral("Invalid Date");

// Opens a bill in a new billing window: the bill number, the patient code to type into it,
// and the patient cursor it refreshes when it closes.
using BillOpener = std::function<void(int invoice, const QString& patient, db::Cursor* patients)>;

// "Claims Management": the bills of a date range with the dates each insurer was billed,
// narrowed to a provider and to claim states. A new window each time, freed when closed.
class TBillStatusForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 46;
    TBillStatusForm(TFileForm& files, BillOpener openBill, QWidget* parent = nullptr);
    ~TBillStatusForm() override;

    void FormSetup();
    // Rebuilds the list; `fromDate` is the date edit that was left (nullptr for the others).
    // False when the bills could not be read (told).
    bool SetData(DateEdit* fromDate = nullptr);
    void EditBillClick();
    void setBillOpener(BillOpener openBill);

    db::Cursor* TableInvoice() const { return m_invoices.get(); }

    DateEdit* DateEditFrom = nullptr;
    DateEdit* DateEditTo = nullptr;
    QLineEdit* EditProvider = nullptr;
    QComboBox* ComboBoxStatus[3] = {};
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnEdit = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    db::Result<QString> patientName(const QString& code);

    TFileForm& m_files;
    BillOpener m_openBill;
    std::unique_ptr<db::Cursor> m_invoices;
    std::unique_ptr<db::Cursor> m_patients;
    DataSource* m_source = nullptr;
};

}  // namespace tolvenix::ui
