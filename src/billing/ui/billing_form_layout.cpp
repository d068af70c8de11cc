// The billing window's header edits, balances panel and button row, and their wiring.
#include "billing/ui/billing_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/ui/bill_list/invoice_list.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/help.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {

namespace {

// The six balance titles in grid order. buildBalances puts index i in row i / 3, so "Tax:",
// "Insurance Resp." and "Patient Resp." fill the first row and the three balances fill the second.
const char* const kBalanceTitles[] = {"Tax:",           "Insurance Resp.", "Patient Resp.",
                                      "Bill Balance",   "Patient Balance", "Family Balance"};

// Makes a label whose mnemonic, the & in its text, moves the focus to buddy. The label belongs to
// parent.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A "..." button beside a header edit, the size of the employee list's; it never takes the
// focus from the edit.
QToolButton* listButton(const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    // The accessible name drops the shortcut hint: "List all bills [F7]" becomes "List all bills",
    // because section keeps only what comes before the first " [".
    b->setAccessibleName(QString(hint).section(QLatin1String(" ["), 0, 0));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Makes a push button with a tooltip and an accessible name that is the caption without its
// mnemonic marker, so "&Delete..." is read as "Delete...".
QPushButton* button(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAccessibleName(QString(text).remove('&'));
    // A row of buttons never squeezes a caption.
    b->setMinimumWidth(b->sizeHint().width());
    return b;
}

}  // namespace

// Builds both header forms under one vertical layout. m_headerEdits holds the patient, bill
// number, date and provider edits with their list buttons. m_headerOpen holds a label and a
// patient-window button. Neither is hidden here.
QWidget* TBillingForm::buildHeader() {
    auto* header = new QWidget(this);
    auto* outer = new QVBoxLayout(header);
    outer->setContentsMargins(0, 0, 0, 0);
    m_headerEdits = new QWidget(header);
    auto* grid = new QGridLayout(m_headerEdits);
    grid->setContentsMargins(0, 0, 0, 0);

    MaskEditPatient = new QLineEdit(m_headerEdits);
    MaskEditPatient->setObjectName(QStringLiteral("MaskEditPatient"));
    // Patient codes and bill numbers each take at most 10 characters.
    MaskEditPatient->setMaxLength(10);
    MaskEditBill = new QLineEdit(m_headerEdits);
    MaskEditBill->setObjectName(QStringLiteral("MaskEditBill"));
    MaskEditBill->setMaxLength(10);
    MaskEditDate = new DateEdit(m_headerEdits);
    MaskEditDate->setObjectName(QStringLiteral("MaskEditDate"));
    MaskEditProvider = NewCodeEdit(m_headerEdits, QStringLiteral("MaskEditProvider"));
    auto* patientList = listButton(QStringLiteral("List all patients [F5]"), m_headerEdits);
    auto* billList = listButton(QStringLiteral("List all bills [F7]"), m_headerEdits);
    auto* providerList = NewEmployeeListButton(m_headerEdits, QStringLiteral("SpeedButtonProvider"));
    // The patient and employee lists are given by the record windows' links.
    TMainForm* main = MainForm();
    // The bill list button works only when the main window's factory can make the invoice list
    // window. With no main window it stays disabled.
    billList->setEnabled(main && main->factory().hasWindow(TInvoiceList::FormNumber));
    connect(billList, &QToolButton::clicked, this, &TBillingForm::listBills);
    const RecordWindowLinks& links = recordWindowLinks();
    // Each chooser button is enabled only when its link function is set, so a missing patient or
    // employee chooser leaves the button greyed.
    patientList->setEnabled(bool(links.choosePatient));
    providerList->setEnabled(bool(links.chooseEmployee));
    connect(patientList, &QToolButton::clicked, this, &TBillingForm::listPatients);
    connect(providerList, &QToolButton::clicked, this, &TBillingForm::listProviders);

    // One row of twelve columns: label, edit and button for the patient (0 to 2) and for the bill
    // (3 to 5); the date label at 6, with its row spanning 7 and 8; the provider's label, edit and
    // button at 9 to 11.
    grid->addWidget(buddyLabel(QStringLiteral("&Patient"), MaskEditPatient, m_headerEdits), 0, 0);
    grid->addWidget(MaskEditPatient, 0, 1);
    grid->addWidget(patientList, 0, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Bill &No."), MaskEditBill, m_headerEdits), 0, 3);
    grid->addWidget(MaskEditBill, 0, 4);
    grid->addWidget(billList, 0, 5);
    grid->addWidget(buddyLabel(QStringLiteral("&Date"), MaskEditDate, m_headerEdits), 0, 6);
    // The date's spin buttons and picker.
    grid->addLayout(DateEditRow(m_headerEdits, MaskEditDate, QStringLiteral("Date")), 0, 7, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("P&rovider"), MaskEditProvider, m_headerEdits), 0,
                    9);
    grid->addWidget(MaskEditProvider, 0, 10);
    grid->addWidget(providerList, 0, 11);
    outer->addWidget(m_headerEdits);

    // While a bill is open the header is a label, and the patient button opens the patient
    // window on the bill's patient.
    m_headerOpen = new QWidget(header);
    auto* opened = new QHBoxLayout(m_headerOpen);
    opened->setContentsMargins(0, 0, 0, 0);
    m_headerLabel = new QLabel(m_headerOpen);
    m_headerLabel->setObjectName(QStringLiteral("LabelHeader"));
    auto* patientWindow = listButton(QStringLiteral("Open patient form [F6]"), m_headerOpen);
    // Like the list buttons, this one is enabled only when the openPatient link is set.
    patientWindow->setEnabled(bool(links.openPatient));
    connect(patientWindow, &QToolButton::clicked, this, &TBillingForm::OpenPatientWindow);
    opened->addWidget(m_headerLabel);
    opened->addWidget(patientWindow);
    opened->addStretch();
    outer->addWidget(m_headerOpen);

    // The form's eventFilter sees each event of the four header edits before the edit handles it.
    for (QWidget* edit : {static_cast<QWidget*>(MaskEditPatient),
                          static_cast<QWidget*>(MaskEditBill),
                          static_cast<QWidget*>(MaskEditDate),
                          static_cast<QWidget*>(MaskEditProvider)})
        edit->installEventFilter(this);
    // Each typed change is upper-cased before the patient auto-fill looks it up. setText does not
    // emit textEdited, which comes only from user edits, so this handler does not run again.
    connect(MaskEditPatient, &QLineEdit::textEdited, this, [this] {
        MaskEditPatient->setText(MaskEditPatient->text().toUpper());
        ShowAutoFill(MaskEditPatient, m_files.Patient.get(), TableNo::Patient, {},
                     AutoFillBelow, m_hint);
    });
    // Provider typing gets the employee auto-fill, with no change of case.
    connect(MaskEditProvider, &QLineEdit::textEdited, this, [this] {
        ShowAutoFill(MaskEditProvider, m_files.Employee.get(), TableNo::Employee, {},
                     AutoFillBelow, m_hint);
    });
    // Tab goes patient, bill, date, provider, then the grid. When DBGrid1 is not yet made, the
    // last call pairs the provider with itself.
    setTabOrder(MaskEditPatient, MaskEditBill);
    setTabOrder(MaskEditBill, MaskEditDate);
    setTabOrder(MaskEditDate, MaskEditProvider);
    setTabOrder(MaskEditProvider, DBGrid1 ? static_cast<QWidget*>(DBGrid1) : MaskEditProvider);
    return header;
}

// Builds the Balances group: six right-aligned amount labels in m_balances, each with its title in
// m_balanceTitles as buddy, in two rows of three title/amount pairs. The amounts start empty.
QWidget* TBillingForm::buildBalances() {
    auto* panel = new QGroupBox(QStringLiteral("Balances"), this);
    auto* grid = new QGridLayout(panel);
    for (int i = 0; i < 6; ++i) {
        m_balances[i] = new QLabel(panel);
        m_balances[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_balances[i]->setMinimumWidth(90);
        auto* title = new QLabel(QString::fromLatin1(kBalanceTitles[i]), panel);
        title->setBuddy(m_balances[i]);
        // The amount's accessible name is its title, e.g. "Bill Balance".
        m_balances[i]->setAccessibleName(title->text());
        // "Tax:" shows only with its amount: a bill without tax has no dangling title. Its
        // place is kept, so the others never move.
        QSizePolicy keep = title->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        title->setSizePolicy(keep);
        m_balanceTitles[i] = title;
        // Index i goes to row i / 3, with the title in column (i % 3) * 2 and the amount in the
        // next column. For i = 4, "Patient Balance", that is row 1, columns 2 and 3.
        grid->addWidget(title, i / 3, (i % 3) * 2);
        grid->addWidget(m_balances[i], i / 3, (i % 3) * 2 + 1);
    }
    return panel;
}

// Builds the bottom bar: nine bill buttons in a grid inside m_billButtons, then a stretch, the
// item-balances check box, Help and Close. It also makes the delete menu and connects the buttons.
QWidget* TBillingForm::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_billButtons = new QWidget(bar);
    auto* bills = new QGridLayout(m_billButtons);
    bills->setContentsMargins(0, 0, 0, 0);
    BitBtnNew = button(QStringLiteral("&New"), QStringLiteral("Enter new client billing"), bar);
    BitBtnBilling = button(QStringLiteral("&Billing..."), QStringLiteral("Bill options"), bar);
    BitBtnNotes = button(QStringLiteral("Not&es"), QStringLiteral("Line notes"), bar);
    BitBtnDelete = button(QStringLiteral("&Delete..."), QStringLiteral("Delete"), bar);
    BitBtnPrint = button(QStringLiteral("&Print..."), QStringLiteral("Print"), bar);
    BitBtnPayItem = button(QStringLiteral("Pay &Item..."), QStringLiteral("Pay item"), bar);
    BitBtnRecall = button(QStringLiteral("&Recall..."), QStringLiteral("New reminder"), bar);
    BitBtnLineDetail =
        button(QStringLiteral("&Line Detail..."), QStringLiteral("Item detail options"), bar);
    auto* dictation =
        button(QStringLiteral("Voice Dictation"), QStringLiteral("Voice Dictation"), bar);
    // Print is enabled when either the bill print link or the claim print link is set. The click
    // runs PrintMenu.
    BitBtnPrint->setEnabled(windowLinks().printBill || windowLinks().printClaim);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TBillingForm::PrintMenu);
    TMainForm* main = MainForm();
    // Recall is enabled only when the factory can make the recall window.
    BitBtnRecall->setEnabled(main && main->factory().hasWindow(TRecallForm::FormNumber));
    int at = 0;
    for (QPushButton* b : {BitBtnNew, BitBtnBilling, BitBtnNotes, BitBtnDelete, BitBtnPrint,
                           BitBtnPayItem, BitBtnRecall, BitBtnLineDetail, dictation}) {
        // Five buttons to a row: the ninth button, at index 8, lands at row 1, column 3.
        bills->addWidget(b, at / 5, at % 5);
        ++at;
    }
    row->addWidget(m_billButtons);
    row->addStretch();
    CheckBoxItem = new QCheckBox(QStringLiteral("&Show Item Balances"), bar);
    row->addWidget(CheckBoxItem);
    auto* help = button(QStringLiteral("&Help"), QStringLiteral("Help"), bar);
    // Help is enabled only when HelpAvailable() returns true. The click shows help for this form's
    // help context.
    help->setEnabled(HelpAvailable());
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(HelpContextOf(this)); });
    row->addWidget(help);
    auto* close = button(QStringLiteral("&Close"), QStringLiteral("Close billing window"), bar);
    SetRowButton(close, RowButton::Close);
    row->addWidget(close);

    // F8 deletes the current line and Ctrl+F8 deletes the whole bill; the menu belongs to the
    // form.
    m_deleteMenu = new QMenu(this);
    m_deleteMenu->addAction(QStringLiteral("Delete &Line"), QKeySequence(Qt::Key_F8), this,
                            &TBillingForm::DeleteLine);
    m_deleteMenu->addAction(QStringLiteral("Delete Entire &Bill"),
                            QKeySequence(Qt::CTRL | Qt::Key_F8), this,
                            &TBillingForm::DeleteEntireBill);
    connect(BitBtnDelete, &QPushButton::clicked, this, [this] {
        // The menu's top-left point is one menu height above the button's top-left corner, so the
        // menu opens upward and its bottom edge meets the button's top.
        m_deleteMenu->popup(BitBtnDelete->mapToGlobal(QPoint(0, -m_deleteMenu->sizeHint().height())));
    });
    // A refusal has told why and leaves the bill open.
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { (void)BitBtnNewClick(); });
    connect(BitBtnLineDetail, &QPushButton::clicked, this, &TBillingForm::LineDetail);
    connect(BitBtnPayItem, &QPushButton::clicked, this, &TBillingForm::PayItem);
    connect(BitBtnRecall, &QPushButton::clicked, this, &TBillingForm::NewRecall);
    connect(BitBtnBilling, &QPushButton::clicked, this, &TBillingForm::BillOptions);
    connect(BitBtnNotes, &QPushButton::clicked, this, [this] {
        // Notes acts as a toggle. Once the notes have the focus, the caption reads "D&etail" and a
        // click sends the focus back to the grid; nothing here sets the caption back.
        if (BitBtnNotes->text() == QLatin1String("D&etail")) {
            DBGrid1->setFocus();
            return;
        }
        // The notes get the focus only if requireLines() passes; otherwise nothing changes.
        if (!requireLines()) return;
        m_notes->setFocus();
        BitBtnNotes->setText(QStringLiteral("D&etail"));
    });
    connect(dictation, &QPushButton::clicked, this, [this] {
        // Dictation works only while a bill is open. It writes into m_notes, starting from the
        // status bar's current message, and the notes are saved only when StartDictation returns
        // true.
        if (m_phase != Phase::BillOpen) return;
        if (StartDictation(m_notes, m_status->currentMessage())) saveNotes();
    });
    connect(close, &QPushButton::clicked, this, &TBillingForm::close);
    connect(CheckBoxItem, &QCheckBox::toggled, this, [this](bool on) {
        // Without a session the toggle changes only the check box.
        if (!m_session) return;
        // A line refused has told why and stays in edit; the balances are shown either way.
        (void)settleLine();
        // The setting goes to the session first, and applyColumns then lays out the grid for it.
        // With a bill open, the balances are recalculated, the lines reloaded and the balances
        // written, in that order, before the grid gets the focus back.
        m_session->setShowItemBalances(on);
        applyColumns();
        if (m_phase == Phase::BillOpen) {
            m_session->CalcBalances();
            reloadLines();
            WriteBalances();
            DBGrid1->setFocus();
        } else {
            MaskEditPatient->setFocus();
        }
    });
    return bar;
}

}  // namespace tolvenix::ui
