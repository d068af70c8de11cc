/*
 * Lists billing codes for picking or upkeep through its own shared cursor on the Code table, with
 * a find box, a code or description sort and three filter boxes. exec runs prepare, which opens
 * the cursor, resets the controls and applies any start record or text; later control changes run
 * resort or find, which pass options() and the find text to SetCodeListOrder and FindInCodeList,
 * and shown then resyncs the grid and reports failures. done records the chosen row, saves the
 * sort, restores the shared Code cursor's order and clears the caller's settings. m_quiet marks
 * control changes the code makes itself, so their handlers skip re-sorting.
 */
#include "billing/ui/codes/code_list.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/codes/code_delete.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/kit/enter_key_rule.h"
#include "billing/ui/codes/code_form.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/find_sort_boxes.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

TCodeList::TCodeList(TFileForm& files, QWidget* parent) : ResultDialog(parent), m_files(files) {
    setObjectName("CodeList");
    setWindowTitle(kCodeListCaption);

    const FindSortBoxes boxes = MakeFindSortBoxes(
        this, {QStringLiteral("Billing Code"), QStringLiteral("Description")}, this);
    EditFind = boxes.find;
    ComboBoxSort = boxes.sort;
    CheckBoxShort = new QCheckBox(QStringLiteral("Short Lis&t"), this);
    CheckBoxPayments = new QCheckBox(QStringLiteral("&Payments and Adjustments"), this);
    CheckBoxWord = new QCheckBox(QStringLiteral("&Word Search"), this);
    CheckBoxWord->setToolTip(kWordSearchHint);
    auto* hint = new QLabel(kWordSearchHint, this);
    hint->setWordWrap(true);

    m_source = new DataSource(this);
    m_model = new CursorTableModel(
        m_source, {{"CODE", "Code", true}, {"DESC", "Description", true}}, this);
    DBGrid1 = NewRowGrid(this, m_model, "DBGrid1");
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The code column is fourteen average characters wide; the description column stretches over
    // the rest.
    DBGrid1->setColumnWidth(0, DBGrid1->fontMetrics().averageCharWidth() * 14);
    DBGrid1->installEventFilter(this);
    // NearestFind records whether the last find left the grid on a row; hasRow depends on its
    // found().
    m_find = new NearestFind(DBGrid1);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnNew = new QPushButton(QStringLiteral("&New"), this);
    BitBtnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    BitBtnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setEnabled(HelpAvailable());
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kCodeHelpContext); });
    SetHelpContext(this, kCodeHelpContext);
    connect(BitBtnOK, &QPushButton::clicked, this, &TCodeList::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnNew, &QPushButton::clicked, this, &TCodeList::NewClick);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TCodeList::EditClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TCodeList::DeleteClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TCodeList::OKClick);

    connect(EditFind, &QLineEdit::textEdited, this, [this] { find(); });
    // prepare and startAt change the sort under m_quiet and call resort themselves afterwards.
    connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet) resort();
    });
    connect(CheckBoxShort, &QCheckBox::toggled, this, [this](bool on) {
        if (m_quiet) return;
        // Short List excludes the other two boxes; they are cleared under m_quiet, so one click
        // runs a single resort rather than one for each cleared box.
        if (on) {
            m_quiet = true;
            CheckBoxPayments->setChecked(false);
            CheckBoxWord->setChecked(false);
            m_quiet = false;
        }
        resort();
    });
    connect(CheckBoxPayments, &QCheckBox::toggled, this, [this](bool on) {
        if (m_quiet) return;
        if (on) {
            m_quiet = true;
            CheckBoxShort->setChecked(false);
            CheckBoxWord->setChecked(false);
            m_quiet = false;
        }
        resort();
        DBGrid1->setFocus();
    });
    // Word Search clears no other box; it re-sorts and sends focus back to the find box for
    // typing.
    connect(CheckBoxWord, &QCheckBox::toggled, this, [this] {
        if (m_quiet) return;
        resort();
        EditFind->setFocus();
    });

    auto* top = new QGridLayout;
    top->addWidget(boxes.findLabel, 0, 0);
    top->addWidget(EditFind, 0, 1);
    top->addWidget(boxes.sortLabel, 1, 0);
    top->addWidget(ComboBoxSort, 1, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(CheckBoxShort);
    checks->addWidget(CheckBoxPayments);
    checks->addWidget(CheckBoxWord);
    top->addLayout(checks, 0, 2, 2, 1);
    top->setColumnStretch(1, 1);
    // The buttons at their own width at the right: a pick list hides some of them, and the row
    // would otherwise stretch the rest across the window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Auto-default off, so none of these buttons becomes the dialog's default button.
    for (QPushButton* b : {BitBtnOK, BitBtnCancel, BitBtnNew, BitBtnEdit, BitBtnDelete, help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(hint);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    setTabOrder(EditFind, ComboBoxSort);
    setTabOrder(ComboBoxSort, CheckBoxShort);
    setTabOrder(CheckBoxShort, CheckBoxPayments);
    setTabOrder(CheckBoxPayments, CheckBoxWord);
    setTabOrder(CheckBoxWord, DBGrid1);
    resize(560, 480);
}

TCodeList::~TCodeList() = default;

CodeListOptions TCodeList::options() const {
    // Sort index 1 is description order; any other index, including -1, is code order.
    return {ComboBoxSort->currentIndex() == 1 ? CodeListSort::Description : CodeListSort::Code,
            CheckBoxShort->isChecked(), CheckBoxPayments->isChecked(), CheckBoxWord->isChecked()};
}

bool TCodeList::resort() {
    // There is nothing to sort before prepare opens the cursor or after done releases it.
    if (!m_codes) return false;
    // The grid's source is detached while the order and filter change, and it is attached again
    // afterwards whether or not they succeeded.
    m_source->setCursor(nullptr);
    db::Status s = SetCodeListOrder(*m_codes, options(), EditFind->text());
    // The find text is searched again in the new order, so the grid lands on the nearest match.
    if (s) s = FindInCodeList(*m_codes, options(), EditFind->text());
    m_source->setCursor(m_codes.get());
    shown(s);
    return s.ok();
}

void TCodeList::find() {
    if (!m_codes) return;
    if (options().wordSearch) {
        // The filter does the finding.
        resort();
        return;
    }
    shown(FindInCodeList(*m_codes, options(), EditFind->text()));
}

void TCodeList::shown(const db::Status& found) {
    // The grid counts as on a row only when the find succeeded and the cursor is neither empty nor
    // past its end; the find tracker is told this after the grid resyncs.
    const bool onRow = found.ok() && !m_codes->isEmpty() && !m_codes->eof();
    m_source->resync();
    m_find->shown(onRow);
    ReportFailure(found);
}

// Tries the text as a code first. In code order it finds the nearest code, and if that code starts
// with the trimmed, upper-cased text (" d01" matches "D0120"), it restores the remembered sort and
// returns to that record. Otherwise it switches to description order, searches there and puts the
// text in the find box.
void TCodeList::startAt(const QString& text) {
    const int remembered = ComboBoxSort->currentIndex();
    m_quiet = true;
    ComboBoxSort->setCurrentIndex(0);
    m_quiet = false;
    if (!resort()) return;
    const QString wanted = text.trimmed().toUpper();
    db::Status found = FindInCodeList(*m_codes, options(), wanted);
    if (!found) {
        shown(found);
        return;
    }
    const QString code = QString::fromStdString(m_codes->asString("CODE")).trimmed().toUpper();
    // A position past the last code, or a nearest code that does not begin with the text, means
    // the text is not a code prefix.
    if (m_codes->eof() || !code.startsWith(wanted)) {
        m_quiet = true;
        ComboBoxSort->setCurrentIndex(1);
        m_quiet = false;
        if (!resort()) return;
        found = FindInCodeList(*m_codes, options(), wanted);
        EditFind->setText(text);
    } else {
        // The record number does not change with the order, so the same code is found again after
        // the remembered sort is applied.
        const uint32_t row = m_codes->recordNumber();
        m_quiet = true;
        ComboBoxSort->setCurrentIndex(remembered);
        m_quiet = false;
        if (!resort()) return;
        found = m_codes->goTo(row);
    }
    shown(found);
}

int TCodeList::exec() {
    // A list whose codes cannot be read (told) is not shown as one without codes.
    if (!prepare()) {
        closeWith(0);
        return 0;
    }
    return ResultDialog::exec();
}

// Returns false only when the Code table cannot be opened or the first resort fails, each after
// its failure has been reported.
bool TCodeList::prepare() {
    auto opened = db::Cursor::open(
        QFile::encodeName(m_files.tableFile(TableNo::Code)).toStdString(), db::AccessMode::Shared);
    if (ReportFailure(opened)) return false;
    m_codes = std::move(*opened);
    m_quiet = true;
    CheckBoxWord->setChecked(false);
    CheckBoxShort->setChecked(false);
    CheckBoxPayments->setChecked(PaymentsOnly);
    // The saved sort comes from the firm record's LIST4: 1 selects description order, and any
    // other value, or no firm record, selects code order.
    const int remembered = m_files.Firm ? int(m_files.Firm->asNumber("LIST4")) : 0;
    ComboBoxSort->setCurrentIndex(remembered == 1 ? 1 : 0);
    m_quiet = false;
    EditFind->clear();
    for (QPushButton* b : {BitBtnNew, BitBtnEdit}) b->setEnabled(true);
    // Delete and the code window belong to the maintenance entry and the select mode.
    const bool canOpen = bool(openCodeForm) || SelectMode;
    for (QPushButton* b : {BitBtnNew, BitBtnEdit}) b->setVisible(canOpen);
    // Delete appears only when a code form can be opened and never in select mode.
    BitBtnDelete->setVisible(canOpen && !SelectMode);
    // Enter trapping is off while the list is open; done turns it back on from the firm's TRAP_CR
    // setting.
    SetTrapEnter(false);
    m_chosen = 0;
    if (!resort()) return false;
    // A preselected record takes precedence over start text; values below 1 mean none.
    if (PreselectedRecord >= 1) {
        shown(m_codes->goTo(uint32_t(PreselectedRecord)));
    } else if (!StartText.trimmed().isEmpty()) {
        startAt(StartText);
    }
    return true;
}

void TCodeList::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    EditFind->setFocus();
}

void TCodeList::storeSort() {
    // The sort is saved only when the list was opened without start text, because startAt may have
    // switched it, and only when there is a firm record.
    if (!StartText.trimmed().isEmpty() || !m_files.Firm) return;
    StoreFirmSettings(m_files, [this](db::Cursor& firm) {
        return firm.setNumber("LIST4", ComboBoxSort->currentIndex());
    });
}

void TCodeList::done(int result) {
    // Read before the cursor is released below; with no row, m_chosen keeps its earlier value.
    if (m_codes && hasRow()) m_chosen = m_codes->recordNumber();
    storeSort();
    if (db::Cursor* shared = m_files.Code.get()) {
        // The caller reads the chosen code after the list closes: keep the row.
        const uint32_t row = shared->recordNumber();
        RestoreOrder(*shared, "CODE", row);
    }
    // The caller's settings last for one opening only and must be set again before the next.
    Maintenance = SelectMode = PaymentsOnly = false;
    StartText.clear();
    PreselectedRecord = 0;
    // The grid is detached before the cursor is freed, so it no longer points at that cursor.
    m_source->setCursor(nullptr);
    m_codes.reset();
    SetTrapEnter(m_files.Firm && m_files.Firm->asBool("TRAP_CR"));
    ResultDialog::done(result);
}

bool TCodeList::hasRow() const {
    // The last find must also have landed on a row, so find text past every code counts as no row.
    return m_codes && !m_codes->isEmpty() && !m_codes->eof() && m_find->found();
}

void TCodeList::OKClick() {
    // OK edits the chosen code in maintenance; an empty view opens no blank code.
    if (!hasRow()) return;
    if (Maintenance) {
        EditClick();
        return;
    }
    const uint32_t row = m_codes->recordNumber();
    // The shared Code cursor is moved to the same record number for the caller; if that fails the
    // list stays open. With no shared cursor the list closes anyway.
    if (m_files.Code && !GotoRecNo(*m_files.Code, int(row))) return;
    closeWith(kAccept);
}

void TCodeList::openCode(bool isNew) {
    // Edit with codes shown but none chosen (a find past the last code) opens nothing.
    if (!isNew && !hasRow() && m_model->rowCount() > 0) return;
    // Row 0 stands for a new code: New, or Edit in an empty list, which therefore opens a blank
    // code.
    const uint32_t row = (isNew || !hasRow()) ? 0 : m_codes->recordNumber();
    if (SelectMode) {
        m_chosen = row;
        // Select mode hands the choice back to the caller: kSecondAction for a new code, or
        // kThirdAction with the row to edit left in m_chosen.
        closeWith(row == 0 || isNew ? kSecondAction : kThirdAction);
        return;
    }
    // The callback is copied and the list is closed first; then the form opens on the row, which
    // is 0 for a new code.
    OpenCodeForm open = openCodeForm;
    reject();
    if (open) open(row);
}

void TCodeList::NewClick() {
    openCode(true);
}

void TCodeList::EditClick() {
    openCode(false);
}

void TCodeList::DeleteClick() {
    if (!hasRow()) return;
    // Only Yes deletes; No and Cancel both keep the code.
    if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    // The grid is detached during the delete and attached again afterwards; the model then rereads
    // the rows.
    m_source->setCursor(nullptr);
    RuleOutcome o = DeleteBillingCode(m_files, *m_codes);
    if (!o) Messages::error(o.message);
    // The shared Code cursor is refreshed so that its reads reflect the deletion.
    if (m_files.Code) ReportFailure(m_files.Code->refresh());
    m_source->setCursor(m_codes.get());
    m_model->refresh();
}

bool TCodeList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == EditFind || watched == DBGrid1)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the find box or the grid acts as OK and is consumed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OKClick();
            return true;
        }
        if (watched == EditFind) {
            switch (key->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                    // Movement keys typed in the find box are sent to the grid, so the selection
                    // moves while the text stays in the box.
                    QCoreApplication::sendEvent(DBGrid1, event);
                    return true;
                default:
                    break;
            }
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
