// The lines grid of the billing window: posting and moving between lines, the cell keys and
// lists, the line's description and notes.
#include "billing/ui/billing_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/codes/code_list.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

bool TBillingForm::takeOpenCell() {
    const QModelIndex cell = TakeOpenCell(*DBGrid1);
    // Text a cell refused stops whatever posts the line, however it came (a key, a shortcut, a
    // menu, a click, an accessibility action, the window's close), told once in each action.
    if (m_model->refusalStands()) {
        m_model->tellRefusal();
        selectRefusedCell();
        return false;
    }
    if (cell.isValid() && m_model->lastEditRefused()) {
        DBGrid1->setCurrentIndex(cell);
        DBGrid1->setFocus();
        return false;
    }
    if (m_codeTyped) codeLeft();
    return true;
}

void TBillingForm::selectRefusedCell() {
    const int row = std::max(0, m_model->currentRow());
    DBGrid1->selectionModel()->blockSignals(true);
    DBGrid1->setCurrentIndex(m_model->index(row, m_model->refusedColumn()));
    DBGrid1->selectionModel()->blockSignals(false);
    DBGrid1->setFocus();
}

// A compound code taken by its cell posts its line once the cell is left (which expands it);
// any other code brought its fee and defaults as the cell took it.
void TBillingForm::codeLeft() {
    m_codeTyped = false;
    db::Cursor& lines = m_session->lines();
    if (lines.state() == db::CursorState::Browse || !lines.isBlank("AMOUNT") ||
        m_model->refusalStands())
        return;
    // A code not on file is refused when the line is posted; any other failure was told.
    (void)m_session->SetCodeDefaults();
    reloadLines();
}

// Whatever posts the line (a key, a button, a menu, the window's close, an accessibility
// action) takes the open cell's text first.
bool TBillingForm::settleLine() {
    if (!m_session || !m_session->isOpen()) return true;
    if (!takeOpenCell()) return false;
    saveNotes();
    LineColumn refused = LineColumn::None;
    db::Cursor& lines = m_session->lines();
    // A new line with neither code nor amount is dropped; an amount without a code is refused
    // by the post, and told.
    if (m_session->newLineEmpty()) {
        m_session->CancelLine();
        reloadLines();
        return true;
    }
    if (lines.state() != db::CursorState::Browse && !m_session->PostLine(&refused)) {
        selectColumn(refused);
        return false;
    }
    reloadLines();
    // The session recomputed its balances with the post; the panel follows.
    WriteBalances();
    return true;
}

bool TBillingForm::requireLines() {
    if (!settleLine()) return false;
    const std::optional<bool> lines = m_session->hasLines();
    if (!lines) return false;
    if (*lines) return true;
    Messages::error(BillText::kInvalidBillingCode);
    if (m_session->lines().state() == db::CursorState::Browse) m_model->newLine();
    selectColumn(LineColumn::BillingCode);
    return false;
}

void TBillingForm::reloadLines(int column) {
    if (column < 0) {
        const QModelIndex before = DBGrid1->currentIndex();
        column = before.isValid() ? before.column() : 0;
    }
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
    Messages::statusError(lines.setMemoText("NOTES", crlf.toStdString()));
}

// The notes' "Spell": the line goes into edit, then the shared spell checker runs on the memo.
void TBillingForm::spellNotes() {
    if (m_phase != Phase::BillOpen || !m_session->hasLines().value_or(false)) return;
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

bool TBillingForm::gridKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return giveBackLine();
    const QModelIndex at = DBGrid1->currentIndex();
    const bool dateColumn = at.isValid() && at.column() == BillLinesModel::Date;
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    int step = 0;
    if (dateColumn && ((shift && event->key() == Qt::Key_Up) || event->text() == "+")) step = 1;
    if (dateColumn && ((shift && event->key() == Qt::Key_Down) || event->text() == "-")) step = -1;
    if (step != 0) {
        db::Cursor& lines = m_session->lines();
        if (lines.state() == db::CursorState::Browse) {
            if (lines.isEmpty() ? !m_model->newLine() : !m_session->EditLine()) return true;
        }
        auto moved = stepDateText(dateText(lines.asDate("DATE")), step);
        // A step past the dates a line can hold is refused, and said so.
        Messages::statusError(moved.ok() ? setFieldFromText(lines, lines.fieldIndex("DATE"), *moved)
                                         : moved.status());
        reloadLines();
        return true;
    }
    if (event->key() == Qt::Key_F5 && at.isValid() &&
        (at.column() == BillLinesModel::Code || at.column() == BillLinesModel::Provider)) {
        chooseInCell(at.column());
        return true;
    }
    // Down on the last line moves on to a new line, once the line has a code: a code still
    // being typed in its cell counts.
    const bool downFromLast = event->key() == Qt::Key_Down && at.row() == m_model->rowCount() - 1;
    if (downFromLast) {
        if (!takeOpenCell()) return true;
        db::Cursor& lines = m_session->lines();
        if (lines.state() == db::CursorState::Insert &&
            QString::fromStdString(lines.asString("CODE")).trimmed().isEmpty())
            return false;
    }
    if (event->key() == Qt::Key_Insert || downFromLast) {
        if (!settleLine()) return event->key() == Qt::Key_Insert;
        if (m_model->newLine()) {
            DBGrid1->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
            showLine();
        }
        return true;
    }
    return false;
}

// The cell lists put the line into edit first (a new line when the grid has none).
bool TBillingForm::lineIntoEdit() {
    db::Cursor& lines = m_session->lines();
    if (lines.state() != db::CursorState::Browse) return true;
    return lines.isEmpty() ? m_model->newLine() : m_session->EditLine();
}

// A code chosen from a cell's list goes into the line as typed text does (a billing code with
// its fee and defaults), and the next shown column is selected.
void TBillingForm::chosenIntoLine(int column, const QString& code) {
    (void)m_model->setData(m_model->index(std::max(0, m_model->currentRow()), column), code);
    reloadLines();
    const int row = std::max(0, m_model->currentRow());
    int next = column + 1;
    while (next < m_model->columnCount() && DBGrid1->isColumnHidden(next)) ++next;
    DBGrid1->setCurrentIndex(m_model->index(row, column));
    if (next < m_model->columnCount()) DBGrid1->setCurrentIndex(m_model->index(row, next));
}

void TBillingForm::chooseLineCode() {
    TMainForm* main = MainForm();
    if (!main || !main->factory().hasWindow(TCodeList::FormNumber) || !m_files.Code) return;
    if (!lineIntoEdit()) return;
    auto* list = qobject_cast<TCodeList*>(main->EnsureForm(TCodeList::FormNumber));
    if (!list) return;
    list->StartText = Text(m_session->lines(), "CODE");
    list->exec();
    reloadLines();
    if (list->ResultCode() != ResultDialog::kAccept) return;
    chosenIntoLine(BillLinesModel::Code, Text(*m_files.Code, "CODE"));
}

void TBillingForm::chooseLineProvider() {
    const auto choose = recordWindowLinks().chooseEmployee;
    if (!choose || !lineIntoEdit()) return;
    const auto code = ChosenCode(choose(this, true));
    reloadLines();
    if (code) chosenIntoLine(BillLinesModel::Provider, *code);
}

// The list of a cell (its ellipsis button, or F5 in the cell).
void TBillingForm::chooseInCell(int column) {
    if (m_phase != Phase::BillOpen) return;
    const int row = std::max(0, m_model->currentRow());
    DBGrid1->setCurrentIndex(m_model->index(row, column));
    if (column == BillLinesModel::Code) chooseLineCode();
    if (column == BillLinesModel::Provider) chooseLineProvider();
}

// Leaving the code column of a line without an amount fills the code's defaults; moving to
// another row posts the line left.
void TBillingForm::lineChanged(const QModelIndex& now, const QModelIndex& before) {
    if (!now.isValid() || m_phase != Phase::BillOpen) return;
    if (before.isValid() && before.column() == BillLinesModel::Code &&
        now.row() == before.row() && now.column() != before.column())
        codeLeft();
    if (now.row() == m_model->currentRow()) {
        showLine();
        return;
    }
    // Another line: the one left is posted as it stands.
    m_codeTyped = false;
    LineColumn refused = LineColumn::None;
    if (!m_model->moveTo(now.row(), &refused)) {
        if (m_model->refusalStands()) selectRefusedCell();
        else selectColumn(refused);
        return;
    }
    m_session->CalcBalances();
    // The post's reload lost the grid's place: the cell chosen stays current, so the keys
    // typed next go into it.
    reloadLines(now.column());
    WriteBalances();
}

// Escape on a line in edit gives back what the line held (a new line goes, and an empty bill
// starts another); on a line not in edit, or an empty new line, it is the window's.
bool TBillingForm::giveBackLine() {
    if (m_session->lines().state() == db::CursorState::Browse || m_session->newLineEmpty())
        return false;
    const int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
    m_codeTyped = false;
    m_session->CancelLine();
    reloadLines(column);
    if (m_model->rowCount() == 0 && m_model->newLine())
        DBGrid1->setCurrentIndex(m_model->index(0, column));
    showLine();
    return true;
}

// Leaving the grid for another control of the window selects the "Date" column, which leaves
// the cell as moving along the line does. A cell editor, a list or a message taking the focus
// is not leaving it.
void TBillingForm::gridLeft(Qt::FocusReason reason) {
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason)
        return;
    const QWidget* now = QApplication::focusWidget();
    if (!now || DBGrid1->isAncestorOf(now) || !isAncestorOf(now)) return;
    const QModelIndex at = DBGrid1->currentIndex();
    if (at.isValid() && at.column() != BillLinesModel::Date)
        DBGrid1->setCurrentIndex(m_model->index(at.row(), BillLinesModel::Date));
}

}  // namespace tolvenix::ui
