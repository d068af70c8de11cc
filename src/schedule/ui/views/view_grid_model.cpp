/*
 * Presents the view book's grid to a table view without copying its cells: column 0 is the time
 * and model column n is grid column n - 1. reload must follow each read of the book, because it
 * resets the model and rebuilds m_locations, which fixes the column count and holds the locations
 * that cellText reads by index.
 */
#include "schedule/ui/views/view_grid_model.h"

#include <QApplication>
#include <QPalette>

#include "schedule/schedule_time.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/views/view_book.h"

namespace tolvenix::ui {

ViewGridModel::ViewGridModel(ApptViewBook& view, QObject* parent)
    : QAbstractTableModel(parent), m_view(view) {}

void ViewGridModel::reload() {
    beginResetModel();
    m_locations.clear();
    const ViewGrid& grid = m_view.grid();
    db::Cursor* appt = m_view.files().Appt.get();
    for (int c = 0; c < grid.columnCount(); ++c) {
        QList<QString> column(grid.rowCount());
        for (int r = 0; r < grid.rowCount(); ++r) {
            const ViewCell& cell = grid.cell(c, r);
            // Only exam-room cells with a record number look up LOCATION, which moves the Appt
            // cursor to that record; every other cell keeps an empty location.
            if (cell.status == StatusExamRoom && cell.recno != 0 && appt && appt->goTo(cell.recno))
                column[r] = QString::fromStdString(appt->asString("LOCATION"));
        }
        m_locations.append(column);
    }
    endResetModel();
}

void ViewGridModel::setTitles(const QString& timeTitle, const QStringList& titles) {
    m_timeTitle = timeTitle;
    m_titles = titles;
    // Announces a change of every heading, the time title included.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ViewGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_view.grid().rowCount();
}

int ViewGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_locations.size()) + 1;
}

QString ViewGridModel::timeText(int row) const {
    const ViewGrid& grid = m_view.grid();
    const int t = grid.rowTimes[row];
    if (t == 0) return {};
    // Times are hhmm numbers: a row with the same time as the row above shows a ditto mark, and
    // only whole hours get a suffix, so 1200 gets " pm" and 1230 none.
    if (row > 0 && grid.rowTimes[row - 1] == t) return QStringLiteral("\"");
    QString text = TwelveHourText(t);
    if (t % 100 == 0) text += t < 1200 ? QStringLiteral(" am") : QStringLiteral(" pm");
    return text;
}

QString ViewGridModel::cellText(int column, int row) const {
    const ViewCell& cell = m_view.grid().cell(column, row);
    if (cell.isEmpty()) return {};
    return cell.desc + StatusSuffix(cell.status, m_locations[column][row]);
}

QVariant ViewGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int row = index.row();
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return timeText(row);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole) return QApplication::palette().button();
        return {};
    }
    const int column = index.column() - 1;
    const ViewCell& cell = m_view.grid().cell(column, row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(column, row);
    case Qt::BackgroundRole:
        if (cell.color != 0) return ColorFromValue(cell.color);
        if (cell.within) return kContinuationColor;
        return {};
    case Qt::ForegroundRole:
        // Text is black only on cells with a background of their own; other cells use the
        // palette's text colour.
        return (cell.color != 0 || cell.within) ? QVariant(QColor(Qt::black)) : QVariant();
    default:
        return {};
    }
}

QVariant ViewGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return m_timeTitle;
    // Columns beyond the titles show an empty heading.
    return section - 1 < m_titles.size() ? m_titles[section - 1] : QString();
}

Qt::ItemFlags ViewGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The time column can be seen but not selected.
    if (index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tolvenix::ui
