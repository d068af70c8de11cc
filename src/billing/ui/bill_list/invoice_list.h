#pragma once

#include <memory>

#include "core/ui/kit/result_dialog.h"
#include "tolvenix/db/cursor.h"

class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class CodeNameModel;
class DataSource;

inline const QString kInvoiceListCaption = QStringLiteral("Invoice List");

// "Invoice List" (window 71): the pick list of one patient's bills or estimates, highest
// number first. The caller sets the patient code (and the estimate switch), shows it modally,
// and on result 13 reads the chosen bill number.
class TInvoiceList : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 71;

    explicit TInvoiceList(TFileForm& files, QWidget* parent = nullptr);
    ~TInvoiceList() override;

    QString PatientCode;
    bool Estimates = false;  // cleared again when the list closes
    int Invoice = 0;         // the bill number of the row current at closing, 0 for none

    void OKClick();

    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Result<QString> patientName(const QString& code);

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_bills;
    DataSource* m_source = nullptr;
    CodeNameModel* m_model = nullptr;
};

}  // namespace tolvenix::ui
