#include "billing/ui/billing_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_grid_delegate.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/item_pay_form.h"
#include "billing/ui/tran_detail_form.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/practice_clearance.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/reminders/alert_form.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {

namespace {

constexpr int kRightEditPosted = 14;
constexpr int kRightDeletePosted = 15;
constexpr int kRightAudit = 124;
constexpr int kRightPatients = 6;

const char* const kBalanceTitles[] = {"Tax:",           "Insurance Resp.", "Patient Resp.",
                                      "Bill Balance",   "Patient Balance", "Family Balance"};

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton* button(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAccessibleName(QString(text).remove('&'));
    // A row of buttons never squeezes a caption.
    b->setMinimumWidth(b->sizeHint().width());
    return b;
}

QDate headerDate(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() && *date > 0 ? bill_detail::DateOf(*date) : QDate();
}

}  // namespace

TBillingForm::TBillingForm(TFileForm& files, Lifetime lifetime, QWidget* parent)
    : TChildForm(lifetime, parent), m_files(files) {
    setObjectName(QStringLiteral("BillingForm"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(buildHeader());

    m_billTo = new QGroupBox(QStringLiteral("Bill To"), content);
    m_billTo->setObjectName(QStringLiteral("GroupBoxBillTo"));
    auto* billTo = new QGridLayout(m_billTo);
    const char* const rows[] = {"Patient", "Primary", "Secondary", "Tertiary"};
    for (int r = 0; r < 4; ++r) {
        billTo->addWidget(new QLabel(QString::fromLatin1(rows[r]), m_billTo), r, 0);
        for (int c = 0; c < 2; ++c) {
            m_billToRows[r][c] = new QLabel(m_billTo);
            billTo->addWidget(m_billToRows[r][c], r, c + 1);
        }
    }
    m_billTo->setToolTip(QStringLiteral("Bill options"));
    m_billTo->installEventFilter(this);
    for (QLabel* label : m_billTo->findChildren<QLabel*>()) label->installEventFilter(this);
    layout->addWidget(m_billTo);

    DBGrid1 = new QTableView(content);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Bill lines"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    DBGrid1->setMinimumHeight(180);
    layout->addWidget(DBGrid1, 1);

    m_desc = new QLabel(content);
    m_desc->setObjectName(QStringLiteral("DBTextDesc"));
    layout->addWidget(m_desc);
    m_notes = new QPlainTextEdit(content);
    m_notes->setObjectName(QStringLiteral("DBMemo1"));
    m_notes->setAccessibleName(QStringLiteral("Line notes"));
    m_notes->setMaximumHeight(60);
    m_notes->installEventFilter(this);
    m_notes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_notes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("&Copy"), m_notes, &QPlainTextEdit::copy);
        menu.addAction(QStringLiteral("Cu&t"), m_notes, &QPlainTextEdit::cut);
        menu.addAction(QStringLiteral("&Paste"), m_notes, &QPlainTextEdit::paste);
        menu.addAction(QStringLiteral("&Spell"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                       &TBillingForm::spellNotes);
        menu.exec(m_notes->mapToGlobal(at));
    });
    layout->addWidget(m_notes);

    layout->addWidget(buildBalances());
    layout->addWidget(buildButtons());
    m_status = new QStatusBar(content);
    layout->addWidget(m_status);
    setWidget(content);
    m_hint = new TAutoFillPanel(content);
    showPhase();
}

TBillingForm::~TBillingForm() = default;

QWidget* TBillingForm::buildHeader() {
    auto* header = new QWidget(this);
    auto* outer = new QVBoxLayout(header);
    outer->setContentsMargins(0, 0, 0, 0);
    m_headerEdits = new QWidget(header);
    auto* grid = new QGridLayout(m_headerEdits);
    grid->setContentsMargins(0, 0, 0, 0);

    MaskEditPatient = new QLineEdit(m_headerEdits);
    MaskEditPatient->setObjectName(QStringLiteral("MaskEditPatient"));
    MaskEditPatient->setMaxLength(10);
    MaskEditBill = new QLineEdit(m_headerEdits);
    MaskEditBill->setObjectName(QStringLiteral("MaskEditBill"));
    MaskEditBill->setMaxLength(10);
    MaskEditDate = new DateEdit(m_headerEdits);
    MaskEditDate->setObjectName(QStringLiteral("MaskEditDate"));
    MaskEditProvider = NewCodeEdit(m_headerEdits, QStringLiteral("MaskEditProvider"));
    auto* patientList = button(QStringLiteral("..."), QStringLiteral("List all patients [F5]"),
                               m_headerEdits);
    auto* billList =
        button(QStringLiteral("..."), QStringLiteral("List all bills [F7]"), m_headerEdits);
    auto* providerList = NewEmployeeListButton(m_headerEdits, QStringLiteral("SpeedButtonProvider"));
    // The patient and employee lists are given by the record windows' links.
    TMainForm* main = MainForm();
    billList->setEnabled(main && main->factory().hasWindow(TInvoiceList::FormNumber));
    connect(billList, &QPushButton::clicked, this, &TBillingForm::listBills);
    const RecordWindowLinks& links = recordWindowLinks();
    patientList->setEnabled(bool(links.choosePatient));
    providerList->setEnabled(bool(links.chooseEmployee));
    connect(patientList, &QPushButton::clicked, this, &TBillingForm::listPatients);
    connect(providerList, &QToolButton::clicked, this, &TBillingForm::listProviders);
    for (QWidget* b : {static_cast<QWidget*>(patientList), static_cast<QWidget*>(billList)})
        b->setFocusPolicy(Qt::NoFocus);
    auto* dateButton =
        button(QStringLiteral("..."), QStringLiteral("Select date [F5]"), m_headerEdits);
    dateButton->setFocusPolicy(Qt::NoFocus);
    connect(dateButton, &QPushButton::clicked, this, [this] {
        MaskEditDate->setFocus();
        int key = Qt::Key_F5;
        DateEditKeyDown(MaskEditDate, key, Qt::NoModifier);
    });

    grid->addWidget(buddyLabel(QStringLiteral("&Patient"), MaskEditPatient, m_headerEdits), 0, 0);
    grid->addWidget(MaskEditPatient, 0, 1);
    grid->addWidget(patientList, 0, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Bill &No."), MaskEditBill, m_headerEdits), 0, 3);
    grid->addWidget(MaskEditBill, 0, 4);
    grid->addWidget(billList, 0, 5);
    grid->addWidget(buddyLabel(QStringLiteral("&Date"), MaskEditDate, m_headerEdits), 0, 6);
    grid->addWidget(MaskEditDate, 0, 7);
    grid->addWidget(dateButton, 0, 8);
    grid->addWidget(buddyLabel(QStringLiteral("P&rovider"), MaskEditProvider, m_headerEdits), 0,
                    9);
    grid->addWidget(MaskEditProvider, 0, 10);
    grid->addWidget(providerList, 0, 11);
    outer->addWidget(m_headerEdits);

    m_headerLabel = new QLabel(header);
    m_headerLabel->setObjectName(QStringLiteral("LabelHeader"));
    outer->addWidget(m_headerLabel);

    for (QWidget* edit : {static_cast<QWidget*>(MaskEditPatient),
                          static_cast<QWidget*>(MaskEditBill),
                          static_cast<QWidget*>(MaskEditDate),
                          static_cast<QWidget*>(MaskEditProvider)})
        edit->installEventFilter(this);
    connect(MaskEditPatient, &QLineEdit::textEdited, this, [this] {
        MaskEditPatient->setText(MaskEditPatient->text().toUpper());
        ShowAutoFill(MaskEditPatient, m_files.Patient.get(), TableNo::Patient, {},
                     AutoFillBelow, m_hint);
    });
    connect(MaskEditProvider, &QLineEdit::textEdited, this, [this] {
        ShowAutoFill(MaskEditProvider, m_files.Employee.get(), TableNo::Employee, {},
                     AutoFillBelow, m_hint);
    });
    setTabOrder(MaskEditPatient, MaskEditBill);
    setTabOrder(MaskEditBill, MaskEditDate);
    setTabOrder(MaskEditDate, MaskEditProvider);
    setTabOrder(MaskEditProvider, DBGrid1 ? static_cast<QWidget*>(DBGrid1) : MaskEditProvider);
    return header;
}

QWidget* TBillingForm::buildBalances() {
    auto* panel = new QGroupBox(QStringLiteral("Balances"), this);
    auto* grid = new QGridLayout(panel);
    for (int i = 0; i < 6; ++i) {
        m_balances[i] = new QLabel(panel);
        m_balances[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_balances[i]->setMinimumWidth(90);
        auto* title = new QLabel(QString::fromLatin1(kBalanceTitles[i]), panel);
        title->setBuddy(m_balances[i]);
        m_balances[i]->setAccessibleName(title->text());
        grid->addWidget(title, i / 3, (i % 3) * 2);
        grid->addWidget(m_balances[i], i / 3, (i % 3) * 2 + 1);
    }
    return panel;
}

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
    // The printers are not part of the program yet.
    BitBtnPrint->setEnabled(false);
    TMainForm* main = MainForm();
    BitBtnRecall->setEnabled(main && main->factory().hasWindow(TRecallForm::FormNumber));
    int at = 0;
    for (QPushButton* b : {BitBtnNew, BitBtnBilling, BitBtnNotes, BitBtnDelete, BitBtnPrint,
                           BitBtnPayItem, BitBtnRecall, BitBtnLineDetail, dictation}) {
        bills->addWidget(b, at / 5, at % 5);
        ++at;
    }
    row->addWidget(m_billButtons);
    row->addStretch();
    CheckBoxItem = new QCheckBox(QStringLiteral("&Show Item Balances"), bar);
    row->addWidget(CheckBoxItem);
    auto* close = button(QStringLiteral("&Close"), QStringLiteral("Close billing window"), bar);
    row->addWidget(close);

    m_deleteMenu = new QMenu(this);
    m_deleteMenu->addAction(QStringLiteral("Delete &Line"), QKeySequence(Qt::Key_F8), this,
                            &TBillingForm::DeleteLine);
    m_deleteMenu->addAction(QStringLiteral("Delete Entire &Bill"),
                            QKeySequence(Qt::CTRL | Qt::Key_F8), this,
                            &TBillingForm::DeleteEntireBill);
    connect(BitBtnDelete, &QPushButton::clicked, this, [this] {
        m_deleteMenu->popup(BitBtnDelete->mapToGlobal(QPoint(0, -m_deleteMenu->sizeHint().height())));
    });
    connect(BitBtnNew, &QPushButton::clicked, this, [this] { (void)BitBtnNewClick(); });
    connect(BitBtnLineDetail, &QPushButton::clicked, this, &TBillingForm::LineDetail);
    connect(BitBtnPayItem, &QPushButton::clicked, this, &TBillingForm::PayItem);
    connect(BitBtnRecall, &QPushButton::clicked, this, &TBillingForm::NewRecall);
    connect(BitBtnBilling, &QPushButton::clicked, this, &TBillingForm::BillOptions);
    connect(BitBtnNotes, &QPushButton::clicked, this, [this] {
        if (BitBtnNotes->text() == QLatin1String("D&etail")) {
            DBGrid1->setFocus();
            return;
        }
        if (!requireLines()) return;
        m_notes->setFocus();
        BitBtnNotes->setText(QStringLiteral("D&etail"));
    });
    connect(dictation, &QPushButton::clicked, this, [this] {
        if (m_phase != Phase::BillOpen) return;
        if (StartDictation(m_notes, m_status->currentMessage())) saveNotes();
    });
    connect(close, &QPushButton::clicked, this, &TBillingForm::close);
    connect(CheckBoxItem, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_session) return;
        (void)settleLine();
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

void TBillingForm::FormSetup() {
    if (m_session && m_session->estimateMode() != EstimateMode) {
        // A window set up in the other mode closes its bill and changes its files.
        (void)BitBtnNewClick();
        m_session.reset();
    }
    if (!m_session) {
        m_session = std::make_unique<BillSession>(m_files, EstimateMode);
        delete m_model;
        m_model = new BillLinesModel(m_session.get(), this);
        DBGrid1->setModel(m_model);
        DBGrid1->setItemDelegate(new BillGridDelegate(m_files, m_hint, DBGrid1));
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& now, const QModelIndex& before) {
                    if (!now.isValid() || m_phase != Phase::BillOpen) return;
                    if (before.isValid() && before.column() == BillLinesModel::Code &&
                        now.row() == before.row() && now.column() != before.column() &&
                        m_session->lines().state() != db::CursorState::Browse &&
                        m_session->lines().isBlank("AMOUNT")) {
                        (void)m_session->SetCodeDefaults();
                        reloadLines();
                    }
                    if (now.row() == m_model->currentRow()) {
                        showLine();
                        return;
                    }
                    LineColumn refused = LineColumn::None;
                    if (!m_model->moveTo(now.row(), &refused)) {
                        selectColumn(refused);
                        return;
                    }
                    m_session->CalcBalances();
                    reloadLines();
                    WriteBalances();
                });
        MaskEditPatient->clear();
        MaskEditBill->clear();
        MaskEditProvider->clear();
        MaskEditDate->setDateText(shortDateText(SystemDate().date()));
        setWindowTitle(EstimateMode ? kEstimateCaption : kBillingCaption);
        if (EstimateMode) {
            QPalette palette = widget()->palette();
            palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xCC));
            widget()->setAutoFillBackground(true);
            widget()->setPalette(palette);
        } else {
            widget()->setAutoFillBackground(false);
            widget()->setPalette(QPalette());
        }
        const bool showItems = m_files.Firm && m_files.Firm->asBool("SHOW_ITEMS");
        CheckBoxItem->setChecked(showItems);
        CheckBoxItem->setVisible(!EstimateMode);
        m_session->setShowItemBalances(showItems);
        applyColumns();
        m_phase = Phase::HeaderEntry;
        showPhase();
        WriteBalances();
        // The content panel's size decides the window's size and place.
        widget()->adjustSize();
        widget()->resize(widget()->size().expandedTo(QSize(1000, 620)));
        SizeChildForm(this, widget(), m_status);
        MaskEditPatient->setFocus();
    }
    m_session->setRights(PracticeHasPasswordClearance(m_files, kRightEditPosted),
                         PracticeHasPasswordClearance(m_files, kRightDeletePosted),
                         PracticeHasPasswordClearance(m_files, kRightAudit));
    m_returnToEstimate = false;
    if (OpenBillOnSetup && BillToOpen > 0) {
        MaskEditBill->setText(QString::number(BillToOpen, 'f', 0));
        billLeft();
        if (OpenBill() && LineToOpen > 0) {
            const int row = m_model->rowOf(LineToOpen);
            if (row >= 0) DBGrid1->setCurrentIndex(m_model->index(row, 0));
        }
    }
    OpenBillOnSetup = false;
    BillToOpen = 0;
    LineToOpen = 0;
}

void TBillingForm::applyColumns() {
    const bool items = !EstimateMode && CheckBoxItem->isChecked();
    DBGrid1->setColumnHidden(BillLinesModel::Item, !items);
    DBGrid1->setColumnHidden(BillLinesModel::ItemBalance, !items);
    DBGrid1->setColumnHidden(BillLinesModel::Done, !EstimateMode);
    DBGrid1->setColumnHidden(BillLinesModel::Billed, !EstimateMode);
}

void TBillingForm::showPhase() {
    const bool open = m_phase == Phase::BillOpen;
    m_headerEdits->setVisible(!open);
    m_headerLabel->setVisible(open);
    m_billButtons->setVisible(open);
    m_billTo->setVisible(open);
    m_notes->setEnabled(open);
    if (!open) {
        m_desc->clear();
        m_notes->clear();
    }
}

void TBillingForm::patientLeft() {
    AcceptAutoFill(MaskEditPatient, m_hint);
    db::Cursor* patients = m_files.Patient.get();
    if (patients && FindText(*patients, "CODE", MaskEditPatient->text())) {
        QString name = Text(*patients, "FIRSTNAME") + ' ';
        const QString middle = Text(*patients, "MIDDLE");
        if (!middle.isEmpty()) name += middle + ". ";
        m_status->showMessage(name + Text(*patients, "LASTNAME"));
    }
}

void TBillingForm::billLeft() {
    MaskEditBill->setText(MaskEditBill->text().trimmed());
    bool ok = false;
    const double number = MaskEditBill->text().toDouble(&ok);
    db::Cursor& bills = m_session->bill();
    if (ok && number > 0 && FindNumber(bills, "INVOICE", number)) {
        if (MaskEditPatient->text().trimmed().isEmpty())
            MaskEditPatient->setText(Text(bills, "PATIENT"));
        MaskEditDate->setDateText(dateText(bills.asDate("DATE")));
        MaskEditProvider->setText(Text(bills, "EMPLOYEE"));
    }
}

void TBillingForm::dateEntered() {
    if (headerDate(MaskEditDate).isNull())
        MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    db::Cursor* patients = m_files.Patient.get();
    if (MaskEditProvider->text().trimmed().isEmpty() && patients &&
        FindText(*patients, "CODE", MaskEditPatient->text()))
        MaskEditProvider->setText(Text(*patients, "PROVIDER"));
}

void TBillingForm::writeHeaderLabel() {
    const QString patient = MaskEditPatient->text().trimmed();
    QString name = patient;
    if (db::Cursor* patients = m_files.Patient.get();
        patients && FindText(*patients, "CODE", patient)) {
        name += QStringLiteral(", ") + Text(*patients, "FIRSTNAME") + ' ' +
                Text(*patients, "LASTNAME");
        m_status->showMessage(Text(*patients, "FIRSTNAME") + ' ' + Text(*patients, "LASTNAME"));
    }
    m_headerLabel->setText(QStringLiteral("%1      %2 %3      %4      %5")
                               .arg(name, EstimateMode ? QStringLiteral("Estimate")
                                                       : QStringLiteral("Bill No."),
                                    MaskEditBill->text(), shortDateText(headerDate(MaskEditDate)),
                                    MaskEditProvider->text()));
}

bool TBillingForm::OpenBill() {
    if (m_phase != Phase::HeaderEntry) return m_phase == Phase::BillOpen;
    m_phase = Phase::Opening;
    BillHeader header{MaskEditPatient->text().trimmed().toUpper(), MaskEditBill->text(),
                      headerDate(MaskEditDate), MaskEditProvider->text().trimmed().toUpper()};
    HeaderField focus = HeaderField::None;
    const bool opened = m_session->Open(header, &focus);
    MaskEditPatient->setText(header.patient);
    MaskEditBill->setText(header.bill);
    if (!opened) {
        m_phase = Phase::HeaderEntry;
        QWidget* target = MaskEditPatient;
        if (focus == HeaderField::Bill) target = MaskEditBill;
        if (focus == HeaderField::Date) target = MaskEditDate;
        if (focus == HeaderField::Provider) target = MaskEditProvider;
        target->setFocus();
        return false;
    }
    m_phase = Phase::BillOpen;
    MaskEditProvider->setText(header.provider);
    writeHeaderLabel();
    showPhase();
    reloadLines();
    if (m_model->rowCount() == 0) m_model->newLine();
    DBGrid1->setCurrentIndex(m_model->index(std::max(0, m_model->currentRow()), 0));
    WriteBalances();
    SetBillingDescriptions();
    showLine();
    DBGrid1->setFocus();
    // A bill just made shows the patient's billing alerts.
    if (!m_session->postedBill() && AlertForm())
        AlertForm()->CheckRecall(header.patient, QStringLiteral("B"));
    return true;
}

void TBillingForm::listPatients() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (!links.choosePatient) return;
    MaskEditPatient->setFocus();
    const ListChoice choice = links.choosePatient(this, MaskEditPatient->text().trimmed(), false);
    if (const auto code = ChosenCode(choice)) {
        MaskEditPatient->setText(*code);
        MaskEditBill->setFocus();
    }
}

void TBillingForm::listProviders() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (!links.chooseEmployee) return;
    MaskEditProvider->setFocus();
    if (const auto code = ChosenCode(links.chooseEmployee(this, true)))
        MaskEditProvider->setText(*code);
}

void TBillingForm::listBills() {
    TMainForm* main = MainForm();
    if (!main || !main->factory().hasWindow(TInvoiceList::FormNumber)) return;
    const QString patient = MaskEditPatient->text().trimmed();
    const bool wasOpen = m_phase == Phase::BillOpen;
    if (wasOpen && !BitBtnNewClick()) return;
    auto* list = qobject_cast<TInvoiceList*>(main->EnsureForm(TInvoiceList::FormNumber));
    if (!list) return;
    list->PatientCode = patient;
    list->Estimates = EstimateMode;
    list->exec();
    if (list->ResultCode() != ResultDialog::kAccept || list->Invoice <= 0) return;
    MaskEditBill->setText(QString::number(list->Invoice));
    // The chosen bill fills the header as if typed; a bill open before gives way to it.
    billLeft();
    if (wasOpen && OpenBill()) DBGrid1->setFocus();
    else if (!wasOpen) MaskEditDate->setFocus();
}

void TBillingForm::OpenPatientWindow() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (m_phase != Phase::BillOpen || !links.openPatient) return;
    if (!PracticeHasPasswordClearance(m_files, kRightPatients)) {
        Messages::error(kNoClearanceMessage);
        return;
    }
    HourglassCursor hourglass;
    db::Cursor* patients = m_files.Patient.get();
    if (!patients || !FindText(*patients, "CODE", MaskEditPatient->text().trimmed())) return;
    const uint32_t recno = patients->recordNumber();
    // The bill is closed with its header kept, so that entering the grid opens it again.
    const QString bill = MaskEditBill->text();
    const QString date = MaskEditDate->dateText();
    const QString provider = MaskEditProvider->text();
    if (!BitBtnNewClick()) return;
    MaskEditBill->setText(bill);
    MaskEditDate->setDateText(date);
    MaskEditProvider->setText(provider);
    links.openPatient(recno);
}

void TBillingForm::BillOptions() {
    if (m_phase != Phase::BillOpen || !settleLine()) return;
    const BillSession::BillRows rows = m_session->OptionsRows();
    if (!rows.bill) return;
    BillOptionsRequest request{rows.bill, rows.party, rows.patient,
                               [this](const QString& provider, int32_t date) {
                                   m_session->SetHeader(provider, date);
                                   MaskEditProvider->setText(provider.trimmed());
                                   MaskEditDate->setDateText(dateText(date));
                                   writeHeaderLabel();
                               }};
    ShowBillOptions(m_files, request, this);
    // The options may change the tax rate, deductible and insurers the balances rest on.
    m_session->CalcBalances();
    reloadLines();
    SetBillingDescriptions();
    WriteBalances();
    DBGrid1->setFocus();
}

void TBillingForm::NewRecall() {
    TMainForm* main = MainForm();
    if (!main || m_phase != Phase::BillOpen) return;
    const QString patient = MaskEditPatient->text().trimmed();
    QString client;
    if (db::Cursor* patients = m_files.Patient.get();
        patients && FindText(*patients, "CODE", patient))
        client = Text(*patients, "CLIENT");
    if (auto* form = qobject_cast<TRecallForm*>(main->EnsureForm(TRecallForm::FormNumber))) {
        form->FormSetup();
        form->NewForPatient(patient, client);
    }
}

bool TBillingForm::settleLine() {
    if (!m_session || !m_session->isOpen()) return true;
    saveNotes();
    LineColumn refused = LineColumn::None;
    db::Cursor& lines = m_session->lines();
    if (lines.state() == db::CursorState::Insert &&
        QString::fromStdString(lines.asString("CODE")).trimmed().isEmpty()) {
        m_session->CancelLine();
        reloadLines();
        return true;
    }
    if (lines.state() != db::CursorState::Browse && !m_session->PostLine(&refused)) {
        selectColumn(refused);
        return false;
    }
    reloadLines();
    return true;
}

bool TBillingForm::BitBtnNewClick() {
    if (m_phase != Phase::BillOpen) return true;
    if (!settleLine()) return false;
    m_phase = Phase::Closing;
    // An estimate with done lines not yet billed offers to bill them.
    bool unbilled = false;
    if (EstimateMode) {
        db::Cursor& lines = m_session->lines();
        for (db::Status s = lines.first(); s.ok() && !lines.eof() && !lines.isEmpty();
             s = lines.next())
            if (lines.asBool("EST_DONE") && !lines.asBool("EST_BILLED")) unbilled = true;
    }
    const double estimate = m_session->billNumber();
    const QString patient = m_session->patientCode();
    const QString provider = MaskEditProvider->text();
    if (!m_session->Close()) {
        m_phase = Phase::BillOpen;
        return false;
    }
    m_phase = Phase::HeaderEntry;
    MaskEditBill->clear();
    MaskEditProvider->clear();
    MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    showPhase();
    reloadLines();
    WriteBalances();
    MaskEditPatient->setFocus();
    if (unbilled && Messages::confirm(kBillEstimateQuestion, MessageButtons::YesNoCancel) ==
                        MessageAnswer::Yes)
        billEstimate(estimate, patient, provider);
    return true;
}

void TBillingForm::billEstimate(double estimate, const QString& patient, const QString& provider) {
    EstimateMode = false;
    m_session.reset();
    FormSetup();
    m_returnToEstimate = true;
    MaskEditPatient->setText(patient);
    MaskEditProvider->setText(provider);
    MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    if (!OpenBill()) return;
    if (!m_session->CopyEstimateLines(estimate))
        Messages::error(QStringLiteral("Not every completed item of estimate %1 could be billed.")
                            .arg(estimate, 0, 'f', 0));
    reloadLines();
    WriteBalances();
}

void TBillingForm::reloadLines() {
    const QModelIndex before = DBGrid1->currentIndex();
    const int column = before.isValid() ? before.column() : 0;
    m_model->reload();
    const int row = m_model->currentRow();
    if (row >= 0) {
        DBGrid1->selectionModel()->blockSignals(true);
        DBGrid1->setCurrentIndex(m_model->index(row, column));
        DBGrid1->selectionModel()->blockSignals(false);
    }
    showLine();
}

void TBillingForm::showLine() {
    if (!m_session || !m_session->isOpen()) return;
    db::Cursor& lines = m_session->lines();
    if (lines.isEmpty() && lines.state() == db::CursorState::Browse) {
        m_desc->clear();
        m_notes->clear();
        return;
    }
    m_desc->setText(QString::fromStdString(lines.asString("DESC")));
    QString notes = QString::fromStdString(lines.asString("NOTES"));
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_notes->toPlainText() != notes) m_notes->setPlainText(notes);
}

void TBillingForm::saveNotes() {
    if (!m_session || !m_session->isOpen()) return;
    db::Cursor& lines = m_session->lines();
    if (lines.isEmpty() && lines.state() == db::CursorState::Browse) return;
    QString stored = QString::fromStdString(lines.asString("NOTES"));
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString typed = m_notes->toPlainText();
    if (typed == stored) return;
    if (lines.state() == db::CursorState::Browse && !m_session->EditLine()) {
        m_notes->setPlainText(stored);
        return;
    }
    QString crlf = typed;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    (void)lines.setMemoText("NOTES", crlf.toStdString());
}

// The notes' "Spell": the line goes into edit, then the shared spell checker runs on the memo.
void TBillingForm::spellNotes() {
    if (m_phase != Phase::BillOpen || !m_session->hasLines()) return;
    db::Cursor& lines = m_session->lines();
    if (lines.state() == db::CursorState::Browse && !m_session->EditLine()) return;
    TMainForm* main = MainForm();
    auto* speller = main ? qobject_cast<TSpellingForm*>(main->EnsureForm(TSpellingForm::FormNumber))
                         : nullptr;
    if (!speller) return;
    speller->CheckMemoSpelling(m_notes);
    saveNotes();
}

void TBillingForm::selectColumn(LineColumn column) {
    int col = BillLinesModel::Date;
    if (column == LineColumn::Provider) col = BillLinesModel::Provider;
    if (column == LineColumn::BillingCode) col = BillLinesModel::Code;
    const int row = std::max(0, m_model->currentRow());
    DBGrid1->selectionModel()->blockSignals(true);
    DBGrid1->setCurrentIndex(m_model->index(row, col));
    DBGrid1->selectionModel()->blockSignals(false);
    DBGrid1->setFocus();
}

void TBillingForm::WriteBalances() {
    const BillBalances b = m_session ? m_session->balances() : BillBalances{};
    m_balances[0]->setText(b.showTax ? MoneyText(b.tax) : QString());
    const double values[] = {0, b.insurance, b.patient, b.bill, b.patientBalance, b.familyBalance};
    for (int i = 1; i < 6; ++i) m_balances[i]->setText(MoneyText(values[i]));
}

void TBillingForm::SetBillingDescriptions() {
    db::Cursor& bill = m_session->bill();
    if (!bill.goTo(bill.recordNumber()).ok() && bill.isEmpty()) return;
    (void)FindNumber(bill, "INVOICE", m_session->billNumber());
    m_billToRows[0][0]->clear();
    m_billToRows[0][1]->setText(bill.asBool("BILL_PAT") ? "Yes" : "No");
    for (int n = 1; n <= 3; ++n) {
        const std::string ins = "INS" + std::to_string(n);
        const QString code = Text(bill, (ins + "_CODE").c_str());
        db::Cursor* contacts = m_files.Contact.get();
        if (!code.isEmpty() && contacts && FindText(*contacts, "CODE", code)) {
            QString company = Text(*contacts, "COMPANY");
            if (bill.asBool(ins + "_PAID")) company += QStringLiteral(" (Paid)");
            m_billToRows[n][0]->setText(company);
            m_billToRows[n][1]->setText(bill.asBool(ins + "_BILL") ? "Yes" : "No");
        } else {
            m_billToRows[n][0]->clear();
            m_billToRows[n][1]->clear();
        }
    }
}

bool TBillingForm::requireLines() {
    if (!settleLine()) return false;
    if (m_session->hasLines()) return true;
    Messages::error(BillText::kInvalidBillingCode);
    if (m_session->lines().state() == db::CursorState::Browse) m_model->newLine();
    selectColumn(LineColumn::BillingCode);
    return false;
}

void TBillingForm::DeleteLine() {
    if (m_phase != Phase::BillOpen) return;
    if (Messages::confirm(kDeleteLineQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    saveNotes();
    LineColumn refused = LineColumn::None;
    if (!m_session->DeleteLine(&refused)) {
        if (refused != LineColumn::None) selectColumn(refused);
        return;
    }
    reloadLines();
    WriteBalances();
    if (!m_session->hasLines()) (void)BitBtnNewClick();
}

void TBillingForm::DeleteEntireBill() {
    if (m_phase != Phase::BillOpen) return;
    if (Messages::confirm(kDeleteBillQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    DBGrid1->setEnabled(false);
    const bool deleted = m_session->DeleteAllLines();
    DBGrid1->setEnabled(true);
    reloadLines();
    WriteBalances();
    if (deleted) (void)BitBtnNewClick();
}

void TBillingForm::LineDetail() {
    if (m_phase != Phase::BillOpen || !requireLines()) return;
    if (m_session->lines().isEmpty()) (void)m_session->lines().first();
    TTranDetailForm dialog(*m_session, this);
    dialog.exec();
    m_session->CalcBalances();
    reloadLines();
    SetBillingDescriptions();
    WriteBalances();
}

void TBillingForm::PayItem() {
    if (m_phase != Phase::BillOpen || EstimateMode || !requireLines()) return;
    db::Cursor& lines = m_session->lines();
    if (lines.isEmpty()) (void)lines.first();
    TItemPayForm dialog(*m_session, m_files, lines.recordNumber(), lines.asNumber("ITEM"),
                        MaskEditProvider->text(), this);
    dialog.exec();
    reloadLines();
    WriteBalances();
    DBGrid1->setFocus();
}

void TBillingForm::gridKey(QKeyEvent* event) {
    const QModelIndex at = DBGrid1->currentIndex();
    const bool dateColumn = at.isValid() && at.column() == BillLinesModel::Date;
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    int step = 0;
    if (dateColumn && ((shift && event->key() == Qt::Key_Up) || event->text() == "+")) step = 1;
    if (dateColumn && ((shift && event->key() == Qt::Key_Down) || event->text() == "-")) step = -1;
    if (step != 0) {
        db::Cursor& lines = m_session->lines();
        if (lines.state() == db::CursorState::Browse) {
            if (lines.isEmpty() ? !m_model->newLine() : !m_session->EditLine()) return;
        }
        auto moved = stepDateText(dateText(lines.asDate("DATE")), step);
        if (moved.ok()) (void)setFieldFromText(lines, lines.fieldIndex("DATE"), *moved);
        reloadLines();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F5 && at.isValid() && at.column() == BillLinesModel::Code) {
        chooseLineCode();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert ||
        (event->key() == Qt::Key_Down && at.row() == m_model->rowCount() - 1 &&
         m_session->lines().state() == db::CursorState::Browse)) {
        if (!settleLine()) return;
        if (m_model->newLine()) {
            DBGrid1->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
            showLine();
        }
        event->accept();
    }
}

void TBillingForm::chooseLineCode() {
    TMainForm* main = MainForm();
    if (!main || !main->factory().hasWindow(TCodeList::FormNumber) || !m_files.Code) return;
    db::Cursor& lines = m_session->lines();
    if (lines.state() == db::CursorState::Browse) {
        if (lines.isEmpty() ? !m_model->newLine() : !m_session->EditLine()) return;
    }
    auto* list = qobject_cast<TCodeList*>(main->EnsureForm(TCodeList::FormNumber));
    if (!list) return;
    list->StartText = Text(lines, "CODE");
    list->exec();
    reloadLines();
    if (list->ResultCode() != ResultDialog::kAccept) return;
    (void)setFieldFromText(lines, lines.fieldIndex("CODE"), Text(*m_files.Code, "CODE"));
    reloadLines();
    // Moving on to the next shown column leaves the code column, which fills its defaults.
    const int row = std::max(0, m_model->currentRow());
    int next = BillLinesModel::Code + 1;
    while (next < m_model->columnCount() && DBGrid1->isColumnHidden(next)) ++next;
    DBGrid1->setCurrentIndex(m_model->index(row, BillLinesModel::Code));
    if (next < m_model->columnCount()) DBGrid1->setCurrentIndex(m_model->index(row, next));
}

bool TBillingForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::FocusIn && m_phase == Phase::HeaderEntry) {
        // Entering the grid opens the bill named in the header.
        if (!OpenBill()) return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::FocusIn)
        BitBtnNotes->setText(QStringLiteral("Not&es"));
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && m_phase == Phase::BillOpen) {
        auto* key = static_cast<QKeyEvent*>(event);
        gridKey(key);
        if (key->isAccepted() &&
            (key->key() == Qt::Key_Insert || key->text() == "+" || key->text() == "-" ||
             (key->modifiers() == Qt::ShiftModifier &&
              (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))))
            return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_billTo || watched->parent() == m_billTo)) {
        BillOptions();
        return true;
    }
    if (watched == m_notes && event->type() == QEvent::FocusOut) saveNotes();
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        if (watched == MaskEditPatient && recordWindowLinks().choosePatient) {
            listPatients();
            return true;
        }
        if (watched == MaskEditProvider && recordWindowLinks().chooseEmployee) {
            listProviders();
            return true;
        }
        if (watched == MaskEditBill) {
            listBills();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == MaskEditPatient) patientLeft();
        if (watched == MaskEditBill) billLeft();
        if (watched == MaskEditProvider) AcceptAutoFill(MaskEditProvider, m_hint);
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == MaskEditDate) dateEntered();
        if (watched == MaskEditPatient) {
            m_status->clearMessage();
            if (m_model) m_model->reload();
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TBillingForm::keyPressEvent(QKeyEvent* event) {
    if (m_phase == Phase::BillOpen && event->key() == Qt::Key_F6 &&
        event->modifiers() == Qt::NoModifier) {
        OpenPatientWindow();
        return;
    }
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        listBills();
        return;
    }
    if (m_phase == Phase::BillOpen && event->key() == Qt::Key_F8) {
        if (event->modifiers() & Qt::ControlModifier)
            DeleteEntireBill();
        else
            DeleteLine();
        return;
    }
    TChildForm::keyPressEvent(event);
}

void TBillingForm::closeEvent(QCloseEvent* event) {
    const bool estimateBefore = EstimateMode;
    if (m_phase == Phase::Closing || !BitBtnNewClick() || EstimateMode != estimateBefore) {
        // A refused close, or an estimate just turned into a bill: the window stays.
        event->ignore();
        return;
    }
    if (m_returnToEstimate && !EstimateMode) {
        // The bill made from an estimate is done: back to estimate entry.
        m_returnToEstimate = false;
        EstimateMode = true;
        m_session.reset();
        FormSetup();
        event->ignore();
        return;
    }
    if (m_files.Firm && m_files.Firm->edit().ok()) {
        if (!m_files.Firm->setBool("SHOW_ITEMS", CheckBoxItem->isChecked()).ok() ||
            !m_files.Firm->post().ok())
            m_files.Firm->cancel();
    }
    if (ReturnHandler) ReturnHandler();
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
