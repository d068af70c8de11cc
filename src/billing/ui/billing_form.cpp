// The billing window as a whole: its parts put together, the set-up for a mode, the
// phase shown, and the close.
#include "billing/ui/billing_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/ui/bill_grid_delegate.h"
#include "billing/ui/bill_lines_model.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/practice_clearance.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {

namespace {

constexpr int kRightEditPosted = 14;
constexpr int kRightDeletePosted = 15;
constexpr int kRightAudit = 124;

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

bool TBillingForm::FormSetup() {
    if (m_session && m_session->estimateMode() != EstimateMode) {
        // A window set up in the other mode closes its bill and changes its files. A bill that
        // cannot be closed (its refusal told) keeps the window in its mode, on that bill.
        // The close is the present mode's: leaving an estimate offers to bill its done items.
        const bool wanted = EstimateMode;
        EstimateMode = m_session->estimateMode();
        if (!BitBtnNewClick()) return false;
        // An estimate whose done items were just billed left the window on the new bill, in
        // the mode asked for: that bill stays open.
        if (m_session->estimateMode() != wanted) {
            EstimateMode = wanted;
            m_session.reset();
        }
    }
    if (!m_session) {
        m_session = std::make_unique<BillSession>(m_files, EstimateMode);
        delete m_model;
        m_model = new BillLinesModel(m_session.get(), this);
        DBGrid1->setModel(m_model);
        // Room for a dozen bill lines below the titles (which have a height once the grid has
        // its model), whatever the fonts.
        constexpr int kLinesShown = 12;
        DBGrid1->ensurePolished();
        DBGrid1->setMinimumHeight(kLinesShown * DBGrid1->verticalHeader()->defaultSectionSize() +
                                  DBGrid1->horizontalHeader()->sizeHint().height() +
                                  2 * DBGrid1->frameWidth());
        auto* cells = new BillGridDelegate(m_files, m_hint, DBGrid1);
        QAbstractItemDelegate* before = DBGrid1->itemDelegate();
        DBGrid1->setItemDelegate(cells);
        delete before;
        connect(cells, &BillGridDelegate::listRequested, this, &TBillingForm::chooseInCell);
        connect(cells, &BillGridDelegate::codeStored, this,
                [this] { m_codeTyped = !m_model->lastEditRefused(); });
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TBillingForm::lineChanged);
        MaskEditPatient->clear();
        MaskEditBill->clear();
        MaskEditProvider->clear();
        MaskEditDate->setDateText(shortDateText(SystemDate().date()));
        setWindowTitle(EstimateMode ? kEstimateCaption : kBillingCaption);
        SetHelpContext(this, EstimateMode ? kEstimateHelpContext : kBillingHelpContext);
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
        WriteBalances();
        // The content panel's size decides the window's size and place: the size an open bill
        // needs, with its Bill To box and bill buttons, so that they never squeeze the balances.
        for (QWidget* part : std::initializer_list<QWidget*>{m_headerOpen, m_billButtons, m_billTo})
            part->setVisible(true);
        widget()->adjustSize();
        const QSize openBill = widget()->size();
        m_phase = Phase::HeaderEntry;
        showPhase();
        widget()->resize(openBill.expandedTo(QSize(1000, 620)));
        SizeChildForm(this, widget(), m_status);
        MaskEditPatient->setFocus();
    }
    m_session->setRights(PracticeHasPasswordClearance(m_files, kRightEditPosted).granted,
                         PracticeHasPasswordClearance(m_files, kRightDeletePosted).granted,
                         PracticeHasPasswordClearance(m_files, kRightAudit).granted);
    m_returnToEstimate = false;
    m_refreshList = nullptr;
    m_listOwner = nullptr;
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
    return true;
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
    m_headerOpen->setVisible(open);
    m_billButtons->setVisible(open);
    m_billTo->setVisible(open);
    m_notes->setEnabled(open);
    if (!open) {
        m_desc->clear();
        m_notes->clear();
    }
}

void TBillingForm::closeEvent(QCloseEvent* event) {
    // The program's end (a failed sign-on, the end of main) cannot be refused: the bill closes
    // whatever it holds, and no estimate entry comes back.
    const bool ending = ProgramEndRequested();
    const bool estimateBefore = EstimateMode;
    if (m_phase == Phase::Closing || !(ending ? closeBillForProgramEnd() : BitBtnNewClick()) ||
        (!ending && EstimateMode != estimateBefore)) {
        // A refused close, or an estimate just turned into a bill: the window stays.
        event->ignore();
        return;
    }
    if (m_returnToEstimate && !EstimateMode && !ending) {
        // The bill made from an estimate is done: back to estimate entry.
        m_returnToEstimate = false;
        EstimateMode = true;
        m_session.reset();
        // Without a session there is no bill to close: the set-up is never refused.
        FormSetup();
        event->ignore();
        return;
    }
    StoreFirmSettings(m_files, [this](db::Cursor& firm) {
        return firm.setBool("SHOW_ITEMS", CheckBoxItem->isChecked());
    });
    if (ReturnHandler) ReturnHandler();
    // A kept window keeps its settings but no table (the runs and backup take the tables
    // exclusively): the next set-up makes the session again.
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    m_session.reset();
    TChildForm::closeEvent(event);
}

bool TBillingForm::closeBillForProgramEnd() {
    // A bill made on the way from an estimate's done items is closed the same way.
    for (int bill = 0; bill < 2 && m_phase == Phase::BillOpen; ++bill) {
        if (BitBtnNewClick()) continue;
        // Any other failure to close was told by the session; nothing is left to try.
        if (!m_session || !m_session->isOpen() ||
            m_session->lines().state() == db::CursorState::Browse)
            return false;
        // The line the rules refused (told) is left out, so that the stored lines keep their
        // totals.
        const QString kind =
            m_session->estimateMode() ? QStringLiteral("estimate") : QStringLiteral("bill");
        const QString code = QString::fromStdString(m_session->lines().asString("CODE"));
        Messages::error(kLineLeftOutMessage.arg(kind)
                            .arg(m_session->billNumber(), 0, 'f', 0)
                            .arg(code.trimmed()));
        m_session->CancelLine();
        if (!BitBtnNewClick()) return false;
    }
    return m_phase != Phase::BillOpen;
}

}  // namespace tolvenix::ui
