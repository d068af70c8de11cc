#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "billing/payments/batch_payment.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;
class SpinButton;
class TAutoFillPanel;

inline const QString kApplyPaymentsCaption = QStringLiteral("Apply Batch Payments");
inline const QString CancelPaymentsText = QStringLiteral("Cancel payments?");
inline const QString NotFullyAppliedText = QStringLiteral(
    "The full payment has not yet been applied.\n\rDo you still wish to close this form?");

// "Apply Batch Payments": one payment spread over a responsible party's bills, as a whole or by
// charge line. Entering the grid starts the payment; "&New" and "Ne&xt" write it, "&Cancel"
// drops it (nothing stays staged).
class TApplyPaymentsForm : public QDialog {
    Q_OBJECT
public:
    explicit TApplyPaymentsForm(TFileForm& files, QWidget* parent = nullptr);
    ~TApplyPaymentsForm() override;

    // Prepares a new payment: defaults, header editable, payment buttons hidden.
    void FormSetup();
    // Starts the payment from the header; false (message shown, focus moved) when refused.
    bool SetData();

    QLineEdit* EditPatient = nullptr;
    QLineEdit* EditBill = nullptr;
    QLineEdit* EditPaymentCode = nullptr;
    QLineEdit* EditWriteOffCode = nullptr;
    DateEdit* EditDate = nullptr;
    QComboBox* ComboReference = nullptr;
    QLineEdit* EditAmount = nullptr;
    QLineEdit* EditProvider = nullptr;
    QLabel* LabelPatient = nullptr;  // code and name of the started payment's patient
    QLabel* LabelApplied = nullptr;
    QLabel* LabelUnapplied = nullptr;
    QLabel* LabelWriteOff = nullptr;
    QTableWidget* GridBills = nullptr;
    QTableWidget* GridLines = nullptr;
    // The notes of the current bill, or of the current line in the detail view.
    QPlainTextEdit* MemoNotes = nullptr;
    SpinButton* SpinDate = nullptr;
    QPushButton* ButtonSelectDate = nullptr;
    TAutoFillPanel* PanelAutoFill = nullptr;
    QCheckBox* CheckBoxDetail = nullptr;
    QCheckBox* CheckBoxPaid = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnNext = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnDetail = nullptr;
    QPushButton* BitBtnOptions = nullptr;
    QPushButton* BitBtnClose = nullptr;

    void BitBtnNewClick();
    void BitBtnNextClick();
    void BitBtnCancelClick();
    void BitBtnCloseClick();
    // "&Bill Options...": the bill options of the current bill (no billing window to update).
    void BitBtnOptionsClick();
    // The memo's "&Spell" (Ctrl+S): the shared spell checker on the notes, which are then kept.
    void SpellNotes();

    // The started payment, nullptr while none is.
    BatchPayment* batch() { return m_batch.get(); }
    bool started() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A close asked while a dialog of this window is up waits for that dialog.
    bool event(QEvent* event) override;
    void reject() override;

private:
    // False when an amount still open in a grid was refused: nothing is written.
    bool finish(bool keepReference);
    void showStarted(bool started);
    void refreshBills();
    void refreshLines();
    void refreshTotals();
    // The amount typed into a cell, told and marked refused when it is no amount.
    std::optional<double> cellAmount(QTableWidget& grid, int row, int column);
    void billEdited(int row, int column);
    void lineEdited(int row, int column);
    void fillReferences();
    uint32_t currentBill() const;
    uint32_t currentLine() const;
    // The notes memo, the patient text and the bill text follow the current bill, or the
    // current line in the detail view; the notes shown are kept first.
    void showCurrentRow();
    // The amount being typed into a grid's cell is staged; false when it was refused (and told),
    // which stops the step that took it.
    bool takeOpenCells();
    // Writes the memo into the row it shows when it was changed.
    void keepNotes();
    void selectDate();
    // Leaving "Bill No.": the bill's patient (when none is typed) and provider.
    void takeBillOwner();
    // A header edit with its list button; F5 in the edit does the same as the button.
    void addListRow(QFormLayout* form, const QString& caption, QLineEdit* edit,
                    const QString& hint, bool enabled, std::function<void()> pick);
    void listPatients();
    void listBills();
    // The billing-code list on payments and adjustments; a chosen code goes into `edit` and
    // the focus on to `next`.
    void listCodes(QLineEdit* edit, QWidget* next);
    void listProviders();

    TFileForm& m_files;
    std::unique_ptr<BatchPayment> m_batch;
    QStackedWidget* m_grids = nullptr;
    bool m_filling = false;
    bool m_cellRefused = false;  // the last amount typed into a cell was refused
    std::map<QObject*, std::function<void()>> m_pickers;
    std::vector<QWidget*> m_listButtons;
    uint32_t m_notesRecno = 0;  // the row whose notes the memo shows (0: none)
    bool m_notesOfLine = false;
    double m_lastUnapplied = 0;
};

}  // namespace tolvenix::ui
