#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "billing/ledger/bill_session.h"
#include "core/ui/shell/child_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class BillLinesModel;
class DateEdit;
class TAutoFillPanel;

inline const QString kBillingCaption = QStringLiteral("Patient Billing");
inline const QString kEstimateCaption = QStringLiteral("Patient Estimate");
inline const QString kDeleteLineQuestion = QStringLiteral("Delete the selected transaction line?");
inline const QString kDeleteBillQuestion = QStringLiteral("Delete entire bill?");
inline const QString kBillEstimateQuestion =
    QStringLiteral("Bill completed items from estimate?");
// The program ending with a refused line on the open bill: the rest is saved.
inline const QString kLineLeftOutMessage = QStringLiteral(
    "The program is closing. The line %3 being entered on %1 %2 could not be saved and was left "
    "out; the other lines are saved with their totals.");
inline constexpr int kBillingWindowNumber = 91;
inline constexpr int kBillingHelpContext = 9;
inline constexpr int kEstimateHelpContext = 6;

// The billing window: header entry, then the open bill's lines under the line rules, its
// balances and commands. The opening is an explicit sequence of phases, started when the
// grid is entered in header entry; the bill session does the work.
class TBillingForm : public TChildForm {
    Q_OBJECT
public:
    enum class Phase { HeaderEntry, Opening, BillOpen, Closing };

    TBillingForm(TFileForm& files, Lifetime lifetime, QWidget* parent = nullptr);
    ~TBillingForm() override;

    // Set by the opener before FormSetup.
    bool EstimateMode = false;
    bool OpenBillOnSetup = false;
    double BillToOpen = 0;
    uint32_t LineToOpen = 0;
    // Called with the window's closing (the opener's callback).
    std::function<void()> ReturnHandler;
    // `ListToRefresh`, set by an opener after FormSetup: how its list shows the new totals,
    // run after each bill this window closes (New, a bill made from an estimate, the window's
    // close). `owner` is the window the list belongs to; once that window is gone the list is
    // left alone.
    void SetListToRefresh(std::function<void()> refresh, QObject* owner);

    // False when the window, set up in the other mode, could not close its open bill: it
    // stays in its mode on that bill, the refusal told.
    bool FormSetup();
    // Patient Billing from the menu, on a window in header entry: the header starts from
    // `patient` (the patient window in front) with the focus in the bill edit, or blank with
    // the focus in the patient edit, never from the patient billed last.
    void StartFromMenu(const QString& patient);
    Phase phase() const { return m_phase; }
    BillSession* session() const { return m_session.get(); }

    // `SetData`: opens the bill named by the header; false (header entry stays) on refusal.
    bool OpenBill();
    // `BitBtnNewClick`: closes the open bill and returns to header entry.
    bool BitBtnNewClick();
    void DeleteLine();
    void DeleteEntireBill();
    void LineDetail();
    void PayItem();
    // F6 while a bill is open: the bill is closed with its header kept and the patient window
    // opens on the bill's patient (right 6).
    void OpenPatientWindow();
    // "&Print...": the bill's print choices in a menu above the button.
    enum class PrintChoice { Insurance, Ledger, Statement };
    void PrintMenu();
    // A print choice: the bill is closed with its header kept and the printer opens on it.
    void PrintBill(PrintChoice choice);
    // "&Recall...": a new reminder of the open bill's patient in the reminder window.
    void NewRecall();
    // "&Billing..." or a click on the "Bill To" box: the bill options of the open bill; the
    // balances and the box are brought up to date afterwards.
    void BillOptions();
    // "Print &Insurance" of "&Print...": the bill is closed with its header kept and the claim
    // window opens on it.
    void PrintInsurance();

    QLineEdit* MaskEditPatient = nullptr;
    QLineEdit* MaskEditBill = nullptr;
    DateEdit* MaskEditDate = nullptr;
    QLineEdit* MaskEditProvider = nullptr;
    QTableView* DBGrid1 = nullptr;
    QCheckBox* CheckBoxItem = nullptr;
    QPushButton* BitBtnNew = nullptr;
    QPushButton* BitBtnLineDetail = nullptr;
    QPushButton* BitBtnPayItem = nullptr;
    QPushButton* BitBtnDelete = nullptr;
    QPushButton* BitBtnNotes = nullptr;
    QPushButton* BitBtnBilling = nullptr;
    QPushButton* BitBtnPrint = nullptr;
    QPushButton* BitBtnRecall = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The parts of the window (billing_form_layout.cpp).
    QWidget* buildHeader();
    QWidget* buildBalances();
    QWidget* buildButtons();
    // What the phase and the mode show (billing_form.cpp).
    void showPhase();
    void applyColumns();
    // Header entry, opening and closing (billing_form_header.cpp).
    void patientLeft();
    // Closes the open bill with its header kept, so that entering the grid opens it again.
    bool closeKeepingHeader();
    // The close at the program's end: a line the rules refuse is left out (told), and the bill
    // closed with its stored lines; false when the bill could still not be closed.
    bool closeBillForProgramEnd();
    void billLeft();
    void dateEntered();
    void writeHeaderLabel();
    // The patient and provider lists (button or F5); a chosen code goes into the edit.
    void listPatients();
    void listProviders();
    // The bill list of the header's patient (button, F5 in the bill edit, F7); a chosen bill
    // goes into the bill edit, and opens when a bill was open before.
    void listBills();
    void billEstimate(double estimate, const QString& patient, const QString& provider);
    // The lines grid (billing_form_grid.cpp).
    // The cell being typed in gives its text to the line, with what leaving the cell does (a
    // code's defaults); false when the line refused the text (told), with the cell selected.
    bool takeOpenCell();
    // The cell holding text it refused, selected.
    void selectRefusedCell();
    // Leaving the "Billing Code" cell of a line whose compound code was taken posts the line.
    void codeLeft();
    // Escape in the grid: the line in edit put back as it was; false when none is in edit.
    bool giveBackLine();
    bool settleLine();
    bool requireLines();
    // The lines read again, the grid on the cursor's line in `column` (-1: the column current
    // before).
    void reloadLines(int column = -1);
    void showLine();
    void saveNotes();
    void spellNotes();
    void selectColumn(LineColumn column);
    void lineChanged(const QModelIndex& now, const QModelIndex& before);
    // Whether the grid's own keys took the key (date steps in the Date column, lists, new line).
    bool gridKey(QKeyEvent* event);
    void gridLeft(Qt::FocusReason reason);
    // The cell lists (F5 or the cell's ellipsis button): the billing-code list in the "Billing
    // Code" column, the employee list in the "Provider" column; a choice goes into the line.
    void chooseInCell(int column);
    void chooseLineCode();
    void chooseLineProvider();
    bool lineIntoEdit();
    void chosenIntoLine(int column, const QString& code);
    // The balances and the "Bill To" box (billing_form_commands.cpp).
    void WriteBalances();
    void SetBillingDescriptions();

    void refreshList();

    TFileForm& m_files;
    std::function<void()> m_refreshList;
    QPointer<QObject> m_listOwner;
    std::unique_ptr<BillSession> m_session;
    BillLinesModel* m_model = nullptr;
    Phase m_phase = Phase::HeaderEntry;
    bool m_returnToEstimate = false;
    // A code typed into its cell reached the line while the cell was not left (Enter, or the
    // focus taken by a button or a dialog): whatever posts the line leaves the cell first, so
    // that a compound code is expanded as leaving its cell does.
    bool m_codeTyped = false;
    QWidget* m_headerEdits = nullptr;
    QWidget* m_headerOpen = nullptr;
    QLabel* m_headerLabel = nullptr;
    QGroupBox* m_billTo = nullptr;
    QLabel* m_billToRows[4][2] = {};
    QLabel* m_balances[6] = {};
    QLabel* m_balanceTitles[6] = {};
    QLabel* m_desc = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QWidget* m_billButtons = nullptr;
    QStatusBar* m_status = nullptr;
    QMenu* m_deleteMenu = nullptr;
    TAutoFillPanel* m_hint = nullptr;
};

}  // namespace tolvenix::ui
