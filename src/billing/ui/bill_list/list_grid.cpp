/*
 * Builds the shared pieces of the bill list windows: a button row whose buttons never act as the
 * default, a grid of whole rows over a cursor model that is linked back to it, a nearest-key seek
 * for find-as-you-type, a tracker of whether the last find landed on a row, and a factory that
 * makes field-bound edits, check boxes and combo boxes and records each one under its field name.
 * A list seeks with SeekNearestText, reloads its grid, then reports the outcome through
 * NearestFind::shown(). BoundControls is made once per data source, and later code finds controls
 * by field through control().
 */
#include "billing/ui/bill_list/list_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/shell/messages.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/grid_view.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/links/line_edit_link.h"

namespace tolvenix::ui {

QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> left,
                          std::initializer_list<QPushButton*> right) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    for (QPushButton* b : right) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

QTableView* NewRowGrid(QWidget* parent, CursorTableModel* model, const char* objectName,
                       bool editable) {
    // A find box moves the row as the user types: the grid tells a screen reader only of the
    // moves made in it.
    auto* grid = new GridView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A read-only grid is locked twice, in the model and in the view's edit triggers, so neither
    // path can change a row.
    if (!editable) {
        model->setReadOnly(true);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    new GridLink(grid, model);
    return grid;
}

db::Status SeekNearestText(db::Cursor& cursor, const QString& text) {
    // An empty find text goes to the first row instead of seeking an empty key.
    if (text.isEmpty()) return cursor.first();
    // Keys are compared in upper case, so "smi" is sought as "SMI". Nearest stops on the first key
    // not below it, and only the seek's status is returned, not the row it reached.
    return cursor.seek(db::IndexKey::text(text.toUpper().toStdString()), db::SeekMode::Nearest)
        .status();
}

NearestFind::NearestFind(QTableView* grid) : QObject(grid), m_grid(grid) {
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only the first valid row change after a failed find is handled here; while
                // m_found is true, moves are left to the grid's own link.
                if (!current.isValid() || m_found) return;
                m_found = true;
                // The cursor may still stand past its end on the row the user picked.
                if (auto* model = qobject_cast<CursorTableModel*>(m_grid->model()))
                    Messages::statusError(model->moveToRow(current.row()));
            });
}

void NearestFind::shown(bool found) {
    m_found = found;
    // When the seek ran past the last key, the grid shows no row as chosen, so the user's next
    // pick goes through the handler set up in the constructor.
    if (!m_found) m_grid->selectionModel()->clear();
}

QLineEdit* BoundControls::edit(QWidget* parent, const QString& field, int chars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    // The width allows three extra characters of slack. For example, with an average character
    // width of 7 and chars 10, the maximum width is 7 * 13 = 91 pixels.
    if (chars > 0) e->setMaximumWidth(e->fontMetrics().averageCharWidth() * (chars + 3));
    new LineEditLink(e, m_source, field);
    // QMap::insert replaces an earlier control under the same field, so control() returns the one
    // made last.
    m_controls.insert(field, e);
    return e;
}

QCheckBox* BoundControls::check(QWidget* parent, const QString& field, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("DBCheckBox") + field);
    new CheckBoxLink(box, m_source, field);
    m_controls.insert(field, box);
    return box;
}

QComboBox* BoundControls::combo(QWidget* parent, const QString& field,
                                const QList<QPair<QString, QString>>& items, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("DBComboBox") + field);
    box->setEditable(editable);
    // Keeps room for at least 12 characters whatever the items are.
    box->setMinimumContentsLength(12);
    // Each item shows its name and carries its stored value as item data.
    for (const auto& [name, value] : items) box->addItem(name, value);
    new ComboBoxLink(box, m_source, field);
    m_controls.insert(field, box);
    return box;
}

}  // namespace tolvenix::ui
