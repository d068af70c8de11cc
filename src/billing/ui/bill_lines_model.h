#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "billing/ledger/bill_session.h"

namespace tolvenix::ui {

// The lines grid of the billing window over the open bill's line cursor. Every change goes
// through the bill session, so the line rules run on it: typing into a stored line first asks
// the rules' permission to edit it (rights, audit row), and a line is posted under them when
// the grid leaves it. A bill's lines are few; the model holds them all.
//
// A code the line takes brings its fee and defaults at once, whatever then leaves the cell. Text
// a cell refuses (no date, not a number) stands, shown in its cell, until that cell takes a text
// or the line is given up: moving to another line stops on it, and so does every command that
// posts the line (`refusalStands`).
class BillLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Date,
        Item,
        Provider,
        Code,
        Tooth,
        Surface,
        Amount,
        Units,
        Extended,
        ItemBalance,
        Done,
        Billed,
        ColumnCount
    };
    static QString fieldOf(int column);
    static QString titleOf(int column);

    BillLinesModel(BillSession* session, QObject* parent = nullptr);

    // Reads the lines again from the cursor (which stays on its row).
    void reload();
    int rowOf(uint32_t recno) const;
    uint32_t recordAt(int row) const;
    // The row of the line the cursor is on (the new line is the last row), -1 when none.
    int currentRow() const;
    // Posts a pending line and moves the cursor to the row; false when the rules refused the
    // pending line (`column` is the one to select).
    bool moveTo(int row, LineColumn* column);
    // Starts a new line at the end.
    bool newLine();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Whether the last text given to a cell was refused (the refusal told): a cell editor's
    // text reaches the model through its delegate, which does not hand on the answer.
    bool lastEditRefused() const { return m_editRefused; }
    // Whether a cell of the line in edit holds text it refused; its column.
    bool refusalStands() const;
    int refusedColumn() const;
    // Tells the standing refusal again, unless the user's present action was already told it.
    void tellRefusal();

private:
    struct Row {
        uint32_t recno = 0;
        QStringList values;
        bool notes = false;
    };
    // Text a cell of the current line refused, with why.
    struct Refusal {
        int column = 0;
        QString text;
        db::Status why;
        bool told = false;  // in the user's present action
    };
    Row readRow();
    void refreshCurrent();
    bool storeEdit(const QModelIndex& index, const QVariant& value);
    // Puts typed text into the line's field: a number by the one rule for typed numbers.
    db::Status storeText(int column, const QString& text);
    // A code the line took: its fee and defaults, unless an amount typed into this line keeps
    // its own, or the same code was given again to a line that has an amount.
    void codeTaken(const QString& before);
    void refuse(int column, const QString& text, const db::Status& why);
    // The line left edit (posted, given up) or another one began: nothing of it stands.
    void lineEnded();

    BillSession* m_session;
    std::vector<Row> m_rows;
    bool m_newRow = false;
    bool m_editRefused = false;
    bool m_amountTyped = false;  // an amount typed into the line in edit
    std::optional<Refusal> m_refusal;
    int m_refusalSerial = 0;
};

}  // namespace tolvenix::ui
