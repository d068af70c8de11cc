#include "billing/ui/bill_lines_model.h"

#include <QPointer>

#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/shell/next_user_action.h"
#include "core/text/currency_text.h"
#include "core/text/field_text.h"
#include "core/text/money.h"
#include "core/text/typed_number.h"

namespace tolvenix::ui {

namespace {

const char* const kFields[] = {"DATE",  "ITEM",     "EMPLOYEE", "CODE",     "TOOTH",    "SURFACE",
                               "AMOUNT", "UNITS",   "EXTENDED", "ITEM_BAL", "EST_DONE", "EST_BILLED"};
const char* const kTitles[] = {"Date",    "Item",     "Provider",     "Billing Code",
                               "Tooth",   "Surface",  "Amount",       "Units",
                               "Extended", "Item Balance", "Done",    "Billed"};

}  // namespace

QString BillLinesModel::fieldOf(int column) { return QString::fromLatin1(kFields[column]); }
QString BillLinesModel::titleOf(int column) { return QString::fromLatin1(kTitles[column]); }

BillLinesModel::BillLinesModel(BillSession* session, QObject* parent)
    : QAbstractTableModel(parent), m_session(session) {}

BillLinesModel::Row BillLinesModel::readRow() {
    db::Cursor& c = m_session->lines();
    Row row;
    row.recno = c.recordNumber();
    for (int col = 0; col < ColumnCount; ++col) {
        const int field = c.fieldIndex(kFields[col]);
        QString text = field >= 0 ? fieldText(c, field) : QString();
        if (col == Done || col == Billed) text = c.asBool(field) ? "Yes" : "No";
        row.values << text;
    }
    row.notes = !QString::fromStdString(c.asString("NOTES")).trimmed().isEmpty();
    return row;
}

void BillLinesModel::reload() {
    db::Cursor& c = m_session->lines();
    if (!m_session->isOpen() || c.state() == db::CursorState::Browse) lineEnded();
    beginResetModel();
    if (m_session->isOpen() && c.state() != db::CursorState::Browse) {
        // The line in edit stays where it is; it is shown from the cursor's buffer.
        m_newRow = c.state() == db::CursorState::Insert;
        endResetModel();
        return;
    }
    m_rows.clear();
    m_newRow = false;
    db::Status walked;
    db::Status back;
    if (m_session->isOpen()) {
        const uint32_t here = c.recordNumber();
        for (walked = c.first(); walked.ok() && !c.eof() && !c.isEmpty(); walked = c.next())
            m_rows.push_back(readRow());
        // Back on the row the user was on. A row another workstation has deleted meanwhile is
        // no failure: the grid shows the lines as they are now.
        if (here != 0) back = c.goTo(here);
        if (back.kind() == db::ErrorKind::NotFound) back = {};
    }
    endResetModel();
    // A walk that broke off shows the lines it read, and a line the cursor could not be put
    // back on leaves none current: either is said once the grid is built (no box amid a
    // reload).
    ReportFailure(walked.ok() ? back : walked);
}

void BillLinesModel::refreshCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    if (row < int(m_rows.size())) m_rows[size_t(row)] = readRow();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int BillLinesModel::rowOf(uint32_t recno) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].recno == recno) return int(i);
    return -1;
}

uint32_t BillLinesModel::recordAt(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].recno : 0;
}

int BillLinesModel::currentRow() const {
    db::Cursor& c = m_session->lines();
    if (!m_session->isOpen()) return -1;
    if (c.state() == db::CursorState::Insert) return int(m_rows.size());
    return rowOf(c.recordNumber());
}

bool BillLinesModel::moveTo(int row, LineColumn* column) {
    if (column) *column = LineColumn::None;
    if (row == currentRow()) return true;
    if (refusalStands()) {
        tellRefusal();
        return false;
    }
    db::Cursor& c = m_session->lines();
    // The line chosen, named before the post of the line left re-sorts the rows.
    const uint32_t target = recordAt(row);
    if (c.state() != db::CursorState::Browse) {
        if (m_session->newLineEmpty())
            m_session->CancelLine();
        else if (!m_session->PostLine(column))
            return false;
        reload();
    }
    if (target == 0) return true;
    return !ReportFailure(c.goTo(target));
}

bool BillLinesModel::newLine() {
    if (!m_session->NewLine()) return false;
    lineEnded();
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_newRow = true;
    endInsertRows();
    return true;
}

int BillLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_newRow ? 1 : 0);
}

int BillLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BillLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column();
    if (role == Qt::TextAlignmentRole &&
        (col == Amount || col == Units || col == Extended || col == ItemBalance))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    QString text;
    bool notes = false;
    const bool current = index.row() == currentRow() &&
                         m_session->lines().state() != db::CursorState::Browse;
    if (current) {
        db::Cursor& c = m_session->lines();
        const int field = c.fieldIndex(kFields[col]);
        text = field >= 0 ? fieldText(c, field) : QString();
        if (col == Done || col == Billed) text = c.asBool(field) ? "Yes" : "No";
        notes = !QString::fromStdString(c.asString("NOTES")).trimmed().isEmpty();
    } else if (index.row() < int(m_rows.size())) {
        text = m_rows[size_t(index.row())].values[col];
        notes = m_rows[size_t(index.row())].notes;
    }
    // Refused text stays in its cell, to be mended or given up.
    if (current && refusalStands() && m_refusal->column == col) return m_refusal->text;
    if (col == Units && !text.isEmpty()) return quantityText(text.toDouble());
    if (role == Qt::DisplayRole) {
        if ((col == Amount || col == Extended || col == ItemBalance) && !text.isEmpty())
            return CurrencyText(text.toDouble());
        if (col == Date && notes) return text + QStringLiteral(" *");
    }
    return text;
}

QVariant BillLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < ColumnCount)
        return titleOf(section);
    return {};
}

Qt::ItemFlags BillLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() != Extended && index.column() != Billed && m_session->isOpen())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BillLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    m_editRefused = !storeEdit(index, value);
    return !m_editRefused;
}

bool BillLinesModel::storeEdit(const QModelIndex& index, const QVariant& value) {
    db::Cursor& c = m_session->lines();
    if (index.row() != currentRow()) {
        LineColumn refused = LineColumn::None;
        if (!moveTo(index.row(), &refused)) return false;
    }
    if (c.state() == db::CursorState::Browse) {
        if (c.isEmpty() || c.eof()) {
            if (!newLine()) return false;
        } else if (!m_session->EditLine()) {
            return false;
        }
        lineEnded();
    }
    QString text = value.toString();
    const int col = index.column();
    if (col == Done) text = text.trimmed().startsWith('Y', Qt::CaseInsensitive) ? "T" : "F";
    if (col == Code || col == Provider || col == Surface) text = text.trimmed().toUpper();
    const QString codeBefore = QString::fromStdString(c.asString("CODE")).trimmed();
    // A value the field cannot take (no date typed into "Date", a number that is not one) is
    // refused, and said so.
    if (db::Status s = storeText(col, text); !s) {
        refuse(col, value.toString(), s);
        return false;
    }
    if (m_refusal && m_refusal->column == col) m_refusal.reset();
    if (col == Amount) m_amountTyped = true;
    if (col == Code) codeTaken(codeBefore);
    refreshCurrent();
    emit dataChanged(index, index);
    return true;
}

db::Status BillLinesModel::storeText(int column, const QString& text) {
    db::Cursor& c = m_session->lines();
    const int field = c.fieldIndex(kFields[column]);
    // Units and the item are read as their fields keep them (units may have decimals).
    if (column != Amount && column != ItemBalance) return setFieldFromText(c, field, text);
    const TypedNumber typed = ReadTypedNumber(text, TypedDecimals::Cents);
    if (!typed.ok()) return {db::ErrorKind::Invalid, typed.refusal.toStdString()};
    if (typed.blank) return c.setBlank(field);
    return c.setNumber(field, RoundMoney(typed.value));
}

void BillLinesModel::codeTaken(const QString& before) {
    db::Cursor& c = m_session->lines();
    const bool sameCode = QString::fromStdString(c.asString("CODE")).trimmed() == before;
    // An amount whose bytes are not a number is damage, never a 0.00 for the fee to fill: the
    // line's post tells it.
    const db::Result<double> amount = c.number("AMOUNT");
    if (m_amountTyped || (sameCode && (!amount || !IsZeroMoney(*amount)))) return;
    // A compound code is expanded by the line's post, never amid the cell's commit. A code not
    // on file is refused by the post; any other failure was told.
    (void)m_session->SetCodeDefaults(false);
}

void BillLinesModel::refuse(int column, const QString& text, const db::Status& why) {
    // The same text refused again in the same action (a command taking the cell whose refusal
    // is on the screen) is not told twice.
    const bool toldAlready =
        m_refusal && m_refusal->told && m_refusal->column == column && m_refusal->text == text;
    m_refusal = Refusal{column, text, why, toldAlready};
    const int row = currentRow();
    if (row >= 0) emit dataChanged(index(row, column), index(row, column));
    tellRefusal();
}

bool BillLinesModel::refusalStands() const {
    return m_refusal && m_session->isOpen() &&
           m_session->lines().state() != db::CursorState::Browse;
}

int BillLinesModel::refusedColumn() const { return m_refusal ? m_refusal->column : -1; }

void BillLinesModel::tellRefusal() {
    if (!refusalStands() || m_refusal->told) return;
    // Noted as told before the box: what its loop serves (a command's click) finds it told.
    m_refusal->told = true;
    const int serial = ++m_refusalSerial;
    const QPointer<BillLinesModel> self(this);
    Messages::statusError(db::Status(m_refusal->why));
    // The press that brought the box, still on its way to its button, is this action; the
    // clerk's next one is told again.
    if (!self) return;
    AtNextUserAction([self, serial] {
        if (self && self->m_refusal && self->m_refusalSerial == serial) self->m_refusal->told = false;
    });
}

void BillLinesModel::lineEnded() {
    m_refusal.reset();
    m_amountTyped = false;
}

}  // namespace tolvenix::ui
