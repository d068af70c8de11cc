/*
 * Shows a month calendar for picking one date, held as a YYYYMMDD number in m_SelDate. Every
 * change of date goes through setSelectedDate and then DrawMonth, which recomputes the 42 cell
 * dates from the selected date, greys the days outside the month and puts the grid's current cell
 * on the selected day. Clicks, the spin buttons and the keys caught in eventFilter all end there;
 * OK takes the current cell and sets the result to 13. SelectDate keeps a single form for the
 * whole run, reads the caller's text into it and writes the accepted date back.
 */
#include "core/ui/kit/select_date_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"
#include "core/text/text_helpers.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {
namespace {

// Sunday first, matching DrawMonth, which puts Sunday in column 0.
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
// Together these fix the grid's size: 7 columns of 30 and 7 rows of 19 (the header and six weeks).
constexpr int kRowHeight = 19;
constexpr int kColumnWidth = 30;

// Day numbers are written two blanks in from the cell's left edge.
class DayCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the drawn text gets the two blanks; the item's text stays the bare day number.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QStringLiteral("  ") + option->text;
    }
};

QDate today() {
    return Clock::instance().now().date();
}

// Window 38 is made on first use and kept.
QPointer<TSelectDateForm> g_SelectDateForm;

}  // namespace

TSelectDateForm::TSelectDateForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Date"));
    // Drops the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setReadOnly(true);
    // The month and year boxes only display; without focus, the keyboard stays on the grid.
    m_Edit1->setFocusPolicy(Qt::NoFocus);
    m_SpinButtonMonth = new SpinButton(this);
    m_Edit2 = new QLineEdit(this);
    m_Edit2->setReadOnly(true);
    m_Edit2->setFocusPolicy(Qt::NoFocus);
    m_Edit2->setFixedWidth(60);
    m_SpinButtonYear = new SpinButton(this);

    m_StringGrid1 = new QTableWidget(6, 7, this);
    m_StringGrid1->setItemDelegate(new DayCellDelegate(m_StringGrid1));
    m_StringGrid1->verticalHeader()->hide();
    m_StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_StringGrid1->horizontalHeader()->setSectionsClickable(false);
    m_StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_StringGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
    m_StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_StringGrid1->setTabKeyNavigation(false);
    for (int c = 0; c < 7; ++c) {
        m_StringGrid1->setColumnWidth(c, kColumnWidth);
        for (int r = 0; r < 6; ++r) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_StringGrid1->setItem(r, c, item);
        }
    }
    const int frame = 2 * m_StringGrid1->frameWidth();
    // For example, with a frame width of 1, frame is 2 and the grid is 212 by 135, so all six
    // weeks show without scrolling.
    m_StringGrid1->setFixedSize(7 * kColumnWidth + frame, 7 * kRowHeight + frame);

    m_BitBtnOK = NewRowButton(RowButton::Ok, this, QStringLiteral("OK"));
    m_BitBtnOK->setDefault(true);
    m_BitBtnCancel = NewRowButton(RowButton::Cancel, this, QStringLiteral("Cancel"));

    m_Edit1->setAccessibleName(QStringLiteral("Month"));
    m_Edit2->setAccessibleName(QStringLiteral("Year"));
    m_StringGrid1->setAccessibleName(QStringLiteral("Days of the month"));
    m_SpinButtonMonth->setAccessibleNames(QStringLiteral("Next month"),
                                          QStringLiteral("Previous month"));
    m_SpinButtonYear->setAccessibleNames(QStringLiteral("Next year"), QStringLiteral("Previous year"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_Edit1);
    top->addWidget(m_SpinButtonMonth);
    top->addWidget(m_Edit2);
    top->addWidget(m_SpinButtonYear);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BitBtnOK);
    buttons->addWidget(m_BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_StringGrid1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_SpinButtonMonth, &SpinButton::downClick, this, [this] { moveMonths(-1); });
    connect(m_SpinButtonMonth, &SpinButton::upClick, this, [this] { moveMonths(1); });
    connect(m_SpinButtonYear, &SpinButton::downClick, this, [this] { moveMonths(-12); });
    connect(m_SpinButtonYear, &SpinButton::upClick, this, [this] { moveMonths(12); });
    // A click only selects the date; a double click also accepts it, as OK does.
    connect(m_StringGrid1, &QTableWidget::cellClicked, this, [this] { TakeCurrentCell(); });
    connect(m_StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BitBtnOKClick(); });
    connect(m_BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    // Cancel leaves the result at 3, which SelectDate treats as no choice.
    connect(m_BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The window sees keys before its controls (Home goes to today from anywhere).
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    m_StringGrid1->setFocus();

    // The cell dates stay invalid until the first DrawMonth on show, so gridKey refuses keys until
    // then.
    m_SelDate = DateToYmd(today());
}

QString TSelectDateForm::cellText(int row, int column) const {
    // Row 0 is the header; the grid's own rows 0 to 5 are rows 1 to 6 here.
    if (row == 0) return m_StringGrid1->horizontalHeaderItem(column)->text();
    return m_StringGrid1->item(row - 1, column)->text();
}

bool TSelectDateForm::isOtherMonthCell(int row, int column) const {
    // The header row never counts as another month's cell.
    return row > 0 && cellDate(row, column).month() != shownMonth().month();
}

int TSelectDateForm::currentRow() const {
    // With no current cell, QTableWidget gives -1, so this gives 0, which cellDate turns into an
    // invalid date.
    return m_StringGrid1->currentRow() + 1;
}

int TSelectDateForm::currentColumn() const {
    return m_StringGrid1->currentColumn();
}

QString TSelectDateForm::monthText() const {
    return m_Edit1->text();
}

QString TSelectDateForm::yearText() const {
    return m_Edit2->text();
}

void TSelectDateForm::showEvent(QShowEvent* event) {
    // A stored date in the year 1899, or one that YmdToDate refuses, opens on today instead. The
    // result is reset on every show, so a cancelled earlier use cannot read as accepted.
    if (m_SelDate / 10000 == 1899 || !YmdToDate(m_SelDate).ok()) m_SelDate = DateToYmd(today());
    m_ResultCode = ResultShown;
    QStringList names;
    for (const char* name : kWeekdayNames) names << QString::fromLatin1(name);
    m_StringGrid1->setHorizontalHeaderLabels(names);
    DrawMonth();
    m_StringGrid1->setFocus();
    QDialog::showEvent(event);
}

QDate TSelectDateForm::selectedDate() const {
    const db::Result<QDate> date = YmdToDate(m_SelDate);
    // Falls back to today when m_SelDate holds no valid date.
    return date ? *date : today();
}

void TSelectDateForm::setSelectedDate(const QDate& date) {
    // Other years are ignored, so m_SelDate always keeps four-digit years.
    if (date.year() >= 1 && date.year() <= 9999) m_SelDate = DateToYmd(date);
}

QDate TSelectDateForm::shownMonth() const {
    // The third row always lies inside the shown month.
    const QDate inside = m_cellDates[14];
    // For example, when the 1st falls on a Saturday, leading is 6 and cell 14 is the 9th; when it
    // falls on a Sunday, cell 14 is the 15th. Either way it lies in the shown month.
    return inside.isValid() ? QDate(inside.year(), inside.month(), 1) : QDate();
}

QDate TSelectDateForm::cellDate(int row, int column) const {
    const int index = (row - 1) * 7 + column;
    // Row 0, or any position outside the six weeks, gives an invalid date.
    return index >= 0 && index < 42 ? m_cellDates[index] : QDate();
}

void TSelectDateForm::DrawMonth() {
    const QDate selected = selectedDate();
    const QDate first(selected.year(), selected.month(), 1);
    // QDate numbers Monday 1 to Sunday 7, so Sunday becomes 0. For example, a month starting on a
    // Wednesday has leading 3, and its 15th is at index 3 + 14 = 17, which is row 2, column 3.
    const int leading = first.dayOfWeek() % 7;  // Sunday is column 0
    const QDate start = first.addDays(-leading);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    // Six weeks always hold the month, since at most 6 leading days plus 31 days is 37.
    for (int i = 0; i < 42; ++i) {
        m_cellDates[i] = start.addDays(i);
        QTableWidgetItem* item = m_StringGrid1->item(i / 7, i % 7);
        item->setText(QString::number(m_cellDates[i].day()));
        item->setForeground(m_cellDates[i].month() == first.month() ? text : grey);
    }
    const int current = leading + selected.day() - 1;
    m_StringGrid1->setCurrentCell(current / 7, current % 7);
    m_Edit1->setText(QString::fromLatin1(kMonthNames[first.month() - 1]));
    m_Edit2->setText(QString::number(first.year()));
}

void TSelectDateForm::TakeCurrentCell() {
    const QDate date = cellDate(currentRow(), currentColumn());
    // An invalid date means no cell is current, or nothing has been drawn yet.
    if (!date.isValid()) return;
    const bool otherMonth = date.month() != shownMonth().month();
    setSelectedDate(date);
    // A day of the same month is already current, so only a click on a grey day needs a redraw
    // into that day's month.
    if (otherMonth) DrawMonth();
}

void TSelectDateForm::moveMonths(int months) {
    const QDate selected = selectedDate();
    const QDate first = QDate(selected.year(), selected.month(), 1).addMonths(months);
    // The day is clamped to the new month's length, so moving one month on from January 31 gives
    // the last day of February.
    const int day = qMin(selected.day(), MonthDays(first.year(), first.month()));
    setSelectedDate(QDate(first.year(), first.month(), day));
    DrawMonth();
}

// Row and column use the form's numbering. Keys that step off an edge of the grid set the date
// directly and redraw; the others move the current cell and take it.
bool TSelectDateForm::gridKey(int key) {
    const int row = currentRow();
    const int column = currentColumn();
    if (!cellDate(row, column).isValid()) return false;  // nothing drawn yet
    switch (key) {
        case Qt::Key_Left:
            if (row == 1 && column == 0) {
                setSelectedDate(shownMonth().addDays(-1));
                DrawMonth();
                return true;
            }
            if (column > 0)
                m_StringGrid1->setCurrentCell(row - 1, column - 1);
            else
                m_StringGrid1->setCurrentCell(row - 2, 6);
            TakeCurrentCell();
            return true;
        case Qt::Key_Right:
            // The last cell has no cell after it: go on to the next day, as the other edges
            // go on into the neighbouring month.
            if (row == 6 && column == 6) {
                setSelectedDate(cellDate(row, column).addDays(1));
                DrawMonth();
                return true;
            }
            if (column < 6)
                m_StringGrid1->setCurrentCell(row - 1, column + 1);
            else
                m_StringGrid1->setCurrentCell(row, 0);
            TakeCurrentCell();
            return true;
        case Qt::Key_Up:
            if (row == 1) {
                setSelectedDate(cellDate(row, column).addDays(-7));
                DrawMonth();
                return true;
            }
            // The grid's own index of the row above is row - 2, since rows here start at 1.
            m_StringGrid1->setCurrentCell(row - 2, column);
            TakeCurrentCell();
            return true;
        case Qt::Key_Down:
            if (row == 6) {
                setSelectedDate(cellDate(row, column).addDays(7));
                DrawMonth();
                return true;
            }
            // Given row in the form's numbering, this is the grid's own index of the next row
            // down.
            m_StringGrid1->setCurrentCell(row, column);
            TakeCurrentCell();
            return true;
        case Qt::Key_End:
            // End is swallowed and does nothing.
            return true;
        default:
            return false;
    }
}

bool TSelectDateForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped, so the keypad's Home also counts.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Home && held == Qt::NoModifier) {
        setSelectedDate(today());
        DrawMonth();
        return true;
    }
    // Returning true stops the grid's own handling of the key; false lets the grid handle it.
    if (watched == m_StringGrid1) return gridKey(key->key());
    return QDialog::eventFilter(watched, event);
}

void TSelectDateForm::BitBtnOKClick() {
    // Taking the current cell first makes OK, Enter and a double click accept the day under the
    // cursor.
    TakeCurrentCell();
    m_ResultCode = ResultAccepted;
    accept();
}

bool SelectDate(QString& text) {
    // The form has no parent and lives until closed and deleted; a deleted form is rebuilt on the
    // next call.
    if (!g_SelectDateForm) g_SelectDateForm = new TSelectDateForm;
    TSelectDateForm* form = g_SelectDateForm;
    if (TrimSpaces(text).isEmpty()) text = EmptyDateText;
    QDate date = Clock::instance().now().date();
    // An empty or blank text opens the picker on today's date; any other text must read as a short
    // date, or an error shows and the picker stays shut.
    if (text != EmptyDateText) {
        const db::Result<QDate> read = readShortDate(text);
        if (!read) {
            Messages::statusError(read.status());
            return false;
        }
        date = *read;
    }
    form->setSelDate(DateToYmd(date));
    form->exec();
    if (form->ResultCode() != TSelectDateForm::ResultAccepted) return false;
    // The dereference relies on SelDate being valid here: showEvent replaces a refused date and
    // setSelectedDate only stores years 1 to 9999.
    text = shortDateText(*YmdToDate(form->SelDate()));
    return true;
}

}  // namespace tolvenix::ui
