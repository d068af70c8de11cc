#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include "tolvenix/db/cursor.h"

class QLabel;
class QLineEdit;

namespace tolvenix::ui {

// The look-up hint: while a code, a name or a company is typed into an edit, a small panel
// beside or below it shows the record the text leads to; leaving the edit while the panel is
// shown takes that record's code.

inline const QString AutoFillEnterKeys = QStringLiteral("Press: [Enter] to accept, [F5] for more.");
inline const QString AutoFillTabKeys = QStringLiteral("Press: [Tab] to accept, [F5] for more.");

// Where the panel goes, from the edit's top-left corner.
// The room between an edit and a hint placed right of it.
inline constexpr int kAutoFillRightGap = 25;

enum AutoFillPlacement {
    AutoFillRight = 1,       // 25 pixels right of the edit, tops aligned
    AutoFillBelow = 2,       // below the edit, left edges aligned
    AutoFillBelowRight = 3,  // below the edit, right edges aligned
};

// The value the shown hint proposes (one for the whole program).
extern QString AutoFillValue;

// A window's hint panel (`PanelAutoFill`): info-background colour, hidden at first, the found
// record in the upper label and the keys line in the lower one.
class TAutoFillPanel : public QFrame {
    Q_OBJECT
public:
    explicit TAutoFillPanel(QWidget* parent = nullptr);

    QLabel* LabelAutoFill() const { return m_found; }
    QLabel* LabelAutoDesc() const { return m_keys; }

private:
    QLabel* m_found;
    QLabel* m_keys;
};

// The edit's change handler, while the edit has the focus: seeks the edit's text in the table
// (a practice table's shared cursor, told apart by its table number; nullptr when closed)
// within typeFilter, and shows the found record in the panel at the placement (setting
// AutoFillValue), or hides the panel when nothing is found. The cursor stays on the row the
// search reached.
void ShowAutoFill(QLineEdit* edit, db::Cursor* table, int tableNumber, const QString& typeFilter,
                  int placement, QLabel* keyLabel, QLabel* foundLabel, QWidget* panel);
void ShowAutoFill(QLineEdit* edit, db::Cursor* table, int tableNumber, const QString& typeFilter,
                  int placement, TAutoFillPanel* panel);

// The exit handler of a plain edit: when the panel is shown it is hidden and the edit takes
// AutoFillValue.
void AcceptAutoFill(QLineEdit* edit, QWidget* panel);
// The exit handler of an edit bound to a field (LineEditLink): when the panel is shown the
// field takes AutoFillValue (the row put into edit unless it is in edit or insert) and the
// panel is hidden. A row that cannot be edited is reported in an error box.
void AcceptAutoFillDB(QLineEdit* dataEdit, QWidget* panel);

// The table a hint looks in: one of the data module's shared tables, read at each use because
// the maintenance runs, the backup and Open Practice close and open them again while a kept
// window lives on; or a cursor its owner keeps current.
class HintTable {
public:
    HintTable(std::unique_ptr<db::Cursor>& shared) : m_shared(&shared) {}  // NOLINT: implicit
    HintTable(db::Cursor* cursor) : m_cursor(cursor) {}                    // NOLINT: implicit
    HintTable(std::nullptr_t) {}                                           // NOLINT: implicit

    db::Cursor* get() const { return m_shared ? m_shared->get() : m_cursor; }

private:
    std::unique_ptr<db::Cursor>* m_shared = nullptr;
    db::Cursor* m_cursor = nullptr;
};

// Wires an edit to the hint: typing (while the edit has the focus) runs ShowAutoFill over
// the table, and leaving the edit runs AcceptAutoFillDB for a bound edit, AcceptAutoFill for a
// plain one. Owned by the edit.
class AutoFillHint : public QObject {
    Q_OBJECT
public:
    AutoFillHint(QLineEdit* edit, HintTable table, int tableNumber, TAutoFillPanel* panel,
                 int placement = AutoFillRight, const QString& typeFilter = QString());

    void setTable(HintTable table) { m_table = table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();

    QLineEdit* m_edit;
    HintTable m_table;
    int m_tableNumber;
    QPointer<TAutoFillPanel> m_panel;
    int m_placement;
    QString m_typeFilter;
};

}  // namespace tolvenix::ui
