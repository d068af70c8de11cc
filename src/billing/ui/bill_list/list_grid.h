#pragma once

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <initializer_list>

#include "tolvenix/db/cursor.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;

// A grid of whole rows over a cursor model, one row selected, kept in step with the cursor;
// read-only unless `editable`.
QTableView* NewRowGrid(QWidget* parent, CursorTableModel* model, const char* objectName,
                       bool editable = false);

// A find-as-you-type list's find by the nearest key: the first row for an empty text, else the
// first key not below the upper-cased text.
db::Status SeekNearestText(db::Cursor& cursor, const QString& text);

// A find-as-you-type list's grid after a find by the nearest key: a text past the last row
// finds nothing, so the grid shows no row chosen and found() is false until the user picks one
// (the grid's reload may have put the cursor back on a row by then).
class NearestFind : public QObject {
public:
    explicit NearestFind(QTableView* grid);
    // After the grid's reload that follows a find; `found`: the seek stopped on a row.
    void shown(bool found);
    bool found() const { return m_found; }

private:
    QTableView* m_grid;
    bool m_found = true;
};

// A dialog's button row: `left` at the left, `right` at the right, none of them taking Enter
// from the controls as a default button would.
QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> left,
                          std::initializer_list<QPushButton*> right);

// Makes the data-aware controls of a window over one data source and keeps them by field.
class BoundControls {
public:
    explicit BoundControls(DataSource* source) : m_source(source) {}

    // A line edit; `chars` limits its width (0: as wide as the layout makes it).
    QLineEdit* edit(QWidget* parent, const QString& field, int chars = 0);
    QCheckBox* check(QWidget* parent, const QString& field, const QString& caption);
    // A list of (name shown, value stored) items.
    QComboBox* combo(QWidget* parent, const QString& field,
                     const QList<QPair<QString, QString>>& items, bool editable = false);
    // Keeps a control made elsewhere under its field.
    void keep(const QString& field, QWidget* control) { m_controls.insert(field, control); }

    QWidget* control(const QString& field) const { return m_controls.value(field); }

private:
    DataSource* m_source;
    QMap<QString, QWidget*> m_controls;
};

}  // namespace tolvenix::ui
