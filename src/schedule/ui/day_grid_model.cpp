/*
 * Turns the appointment book's day rows into a five-column table for a Qt view, and draws that
 * table's time column. On each data call the model reads times, descriptions, status, colours and
 * alarms straight from ApptBook's rows. It keeps in m_extra only what it must look up in other
 * tables: the appointment's location and the patient's three phones, filled by reload in row
 * order. rowCount comes from m_extra, so reload must run after the book rereads its day.
 * Description edits go back to the book through setDescription, and DayTimeDelegate asks the model
 * for the time texts and the alarm role.
 */
#include "schedule/ui/day_grid_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/schedule_time.h"

namespace tolvenix::ui {

// The stored int holds red in bits 0-7, green in 8-15 and blue in 16-23, so 0x99FFFF gives red
// 0xFF, green 0xFF and blue 0x99; bits above 23 are dropped.
QColor ColorFromValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueFromColor(const QColor& color) {
    // The reverse of ColorFromValue, with no alpha; the result always lies between 0 and 0xFFFFFF.
    return color.red() | color.green() << 8 | color.blue() << 16;
}

namespace {

// A custom role carrying the row's alarm flag, which DayTimeDelegate reads to draw the bell.
constexpr int kAlarmRole = Qt::UserRole + 1;
// The patient fields behind columns 2 to 4, indexed by the column less 2.
const char* const kPhoneFields[3] = {"PHONE", "PHONE_HOME", "PHONE_CELL"};

}  // namespace

DayGridModel::DayGridModel(ApptBook& book, QObject* parent)
    : QAbstractTableModel(parent), m_book(book) {}

void DayGridModel::reload() {
    // The reset brackets the whole rebuild, so views never index m_extra while it is shorter than
    // the rows they show.
    beginResetModel();
    m_extra.clear();
    TFileForm& files = m_book.files();
    // A row that could not be read shows without its location or phones (never another
    // row's); the first failure is reported once the grid is filled.
    FirstFailure failures;
    for (const ApptSlot& row : m_book.rows()) {
        Extra extra;
        // A recno of zero is a slot with no stored appointment, so nothing is looked up; the
        // location is read only when goTo succeeds and stays empty otherwise.
        if (row.recno != 0 && files.Appt && !failures.failed(files.Appt->goTo(row.recno)))
            extra.location = QString::fromStdString(files.Appt->asString("LOCATION"));
        // The phones are filled only when the patient is found; otherwise all three stay empty.
        if (row.recno != 0 && SeekCode(files.Patient.get(), row.patient, failures)) {
            for (int i = 0; i < 3; ++i)
                extra.phones[i] = QString::fromStdString(files.Patient->asString(kPhoneFields[i]));
        }
        // One Extra is appended per book row, free slots included, so m_extra[row] lines up with
        // rows()[row].
        m_extra.append(extra);
    }
    endResetModel();
    failures.report();
}

void DayGridModel::rowChanged(int row) {
    // Out-of-range rows are ignored. The signal covers all five columns, so the time cell, whose
    // bell follows the alarm, is repainted too.
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DayGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_extra.size());
}

int DayGridModel::columnCount(const QModelIndex& parent) const {
    // Time, appointment and three phone columns, matching the titles in headerData.
    return parent.isValid() ? 0 : 5;
}

QString DayGridModel::timeText(int row) const {
    const ApptSlot& s = m_book.rows()[row];
    // A time of zero marks a row without a time, which shows blank.
    if (s.time == 0) return {};
    // A row with the same time as the row above shows a ditto mark, so only the first of several
    // appointments in one slot shows its time.
    if (row > 0 && m_book.rows()[row - 1].time == s.time) return QStringLiteral("\"");
    return TwelveHourText(s.time);
}

QString DayGridModel::amPmText(int row) const {
    const ApptSlot& s = m_book.rows()[row];
    // Times are HHMM. The marker shows only on whole hours, so 900 and 1300 get one but 915 does
    // not, and only on the first row of that time; 1159 is am and 1200 is pm.
    if (s.time == 0 || s.time % 100 != 0) return {};
    if (row > 0 && m_book.rows()[row - 1].time == s.time) return {};
    return s.time < 1200 ? QStringLiteral("am") : QStringLiteral("pm");
}

QString DayGridModel::appointmentText(int row) const {
    const ApptSlot& s = m_book.rows()[row];
    // A free slot shows nothing. Any other row shows a leading space, the description, then
    // StatusSuffix built from the status and the location read at reload.
    if (s.isFree()) return {};
    return QLatin1Char(' ') + s.desc + StatusSuffix(s.status, m_extra[row].location);
}

QVariant DayGridModel::data(const QModelIndex& index, int role) const {
    // The check uses the book's row count as well, since the book can change its rows before
    // reload runs.
    if (!index.isValid() || index.row() >= m_book.rowCount()) return {};
    const int row = index.row();
    const ApptSlot& s = m_book.rows()[row];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0: {
                    const QString ampm = amPmText(row);
                    return ampm.isEmpty() ? timeText(row) : timeText(row) + QLatin1Char(' ') + ampm;
                }
                case 1: return appointmentText(row);
                // Columns 2 to 4 map to phones[0] to phones[2]: work, home and mobile.
                default: return m_extra[row].phones[index.column() - 2];
            }
        case Qt::EditRole:
            // Editing column 1 starts from the bare description, without the leading space and
            // status suffix that the display adds.
            return index.column() == 1 ? QVariant(s.desc) : data(index, Qt::DisplayRole);
        case Qt::BackgroundRole:
            // The time column always takes the button colour, like a header.
            if (index.column() == 0) return QApplication::palette().button();
            // A row's own colour wins over the continuation colour; a value of zero or below means
            // it has none.
            if (s.color > 0) return ColorFromValue(s.color);
            if (s.within) return kContinuationColor;
            return {};
        case Qt::ForegroundRole:
            // Coloured cells get black text so it stays readable whatever the palette's text
            // colour; the time column keeps the default.
            if (index.column() > 0 && (s.color > 0 || s.within)) return QColor(Qt::black);
            return {};
        case kAlarmRole:
            return s.alarm;
        case Qt::ToolTipRole:
            // Series occurrences cannot be edited in place (see flags), and the tooltip tells the
            // user why.
            return s.occurrence && index.column() == 1
                       ? QStringLiteral("Repeating appointment: open the detail to change it")
                       : QVariant();
        default:
            return {};
    }
}

QVariant DayGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Time", "Appointment", "Work Phone", "Home Phone",
                                         "Mobile Phone"};
    return section >= 0 && section < 5 ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags DayGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the appointment column is editable, and only while the book holds the day and the row
    // is not a series occurrence.
    if (index.column() == 1 && m_book.dayHeld() && !m_book.rows()[index.row()].occurrence)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DayGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The flags are checked again so that a setData call from code cannot get round the hold and
    // occurrence rules.
    if (role != Qt::EditRole || index.column() != 1 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The book stores the new description and the model keeps no copy, so the next data call reads
    // it back from the book.
    m_book.setDescription(index.row(), value.toString());
    emit dataChanged(index, index);
    return true;
}

void DayTimeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Any other model falls back to the default painting.
    const auto* model = qobject_cast<const DayGridModel*>(index.model());
    if (!model) return QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    // The delegate fills the whole cell itself, so no selection highlight is drawn in this column.
    painter->fillRect(option.rect, option.palette.button());
    painter->setPen(option.palette.buttonText().color());
    const QFontMetrics fm(option.font);
    const QRect r = option.rect;
    // The time's right edge sits seven digit widths plus 10 px from the left, and am/pm starts one
    // digit further on, so both parts line up on every row whatever the font.
    const int timeRight = r.left() + fm.horizontalAdvance(QStringLiteral("9999999")) + 10;
    painter->drawText(QRect(r.left(), r.top() + 2, timeRight - r.left(), r.height() - 2),
                      Qt::AlignRight | Qt::AlignTop, model->timeText(index.row()));
    const int ampmLeft = r.left() + fm.horizontalAdvance(QStringLiteral("99999999")) + 10;
    painter->drawText(QRect(ampmLeft, r.top() + 2, r.right() - ampmLeft, r.height() - 2),
                      Qt::AlignLeft | Qt::AlignTop, model->amPmText(index.row()));
    // The flag is read through the index, which goes to data's kAlarmRole case.
    if (index.data(kAlarmRole).toBool()) {
        // A small bell at the cell's left.
        const QRectF bell(r.left() + 5, r.top() + 2, 10, 11);
        QPainterPath path;
        path.moveTo(bell.left(), bell.bottom() - 2);
        path.quadTo(bell.left() + 2, bell.bottom() - 3, bell.left() + 2, bell.top() + 4);
        path.quadTo(bell.center().x(), bell.top() - 1, bell.right() - 2, bell.top() + 4);
        path.quadTo(bell.right() - 2, bell.bottom() - 3, bell.right(), bell.bottom() - 2);
        // Three quadratic curves trace the bell's sides and dome and the path is closed along the
        // bottom; the small ellipse below it is the clapper.
        path.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(QColor(0xD4, 0xA0, 0x17));
        painter->setPen(QColor(0x80, 0x60, 0x00));
        painter->drawPath(path);
        painter->drawEllipse(QPointF(bell.center().x(), bell.bottom() - 0.5), 1.5, 1.5);
    }
    // A mid-palette line along each cell's bottom separates the rows in this column.
    painter->setPen(option.palette.mid().color());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Restores pen, brush and render hints, so later cells are not drawn antialiased or in the
    // bell's colours.
    painter->restore();
}

}  // namespace tolvenix::ui
