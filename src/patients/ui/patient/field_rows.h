#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace tolvenix::ui {

class DataSource;
class DateEdit;

// Builds the rows of a record page: a caption (the control's buddy, so its accelerator and
// accessible name follow) in one column and the control bound to its field in the next.
class FieldRows {
public:
    FieldRows(QWidget* page, QGridLayout* grid, DataSource* source)
        : m_page(page), m_grid(grid), m_source(source) {}

    // A plain, masked (edit-mask notation) or code edit; `span` columns wide.
    QLineEdit* edit(int row, int column, const QString& caption, const QString& field,
                    const QString& editMask = {}, int span = 1);
    // A code edit (upper case, 10 characters) with its list button beside it (none when
    // `listButton` is null: a code with no list to choose from).
    QLineEdit* code(int row, int column, const QString& caption, const QString& field,
                    QToolButton** listButton);
    // A date edit; with buttons also its picker button and the day spin buttons.
    DateEdit* date(int row, int column, const QString& caption, const QString& field,
                   bool withButtons = false);
    QLineEdit* phone(int row, int column, const QString& caption, const QString& field);
    // A list of (stored value, shown text).
    QComboBox* combo(int row, int column, const QString& caption, const QString& field,
                     const QList<QPair<QString, QString>>& items);
    // A check box spanning the caption and control columns.
    QCheckBox* check(int row, int column, const QString& caption, const QString& field);
    QLabel* caption(int row, int column, const QString& text, QWidget* buddy);

private:
    QWidget* m_page;
    QGridLayout* m_grid;
    DataSource* m_source;
};

// Puts a date edit with its picker button (the date picker on the edit's text) and its spin
// buttons (a day earlier or later) into a row of its own; each change counts as typed.
QWidget* DateEditWithButtons(DateEdit* edit, QWidget* parent);

// The object name of a field's control ("DBEdit" + the field), so tests and hints find it.
QString ControlName(const QString& field);

}  // namespace tolvenix::ui
