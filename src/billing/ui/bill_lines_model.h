#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "billing/ledger/bill_session.h"

namespace tolvenix::ui {

// The lines grid of the billing window over the open bill's line cursor. Every change goes
// through the bill session, so the line rules run on it: typing into a stored line first asks
// the rules' permission to edit it (rights, audit row), and a line is posted under them when
// the grid leaves it. A bill's lines are few; the model holds them all.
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

private:
    struct Row {
        uint32_t recno = 0;
        QStringList values;
        bool notes = false;
    };
    Row readRow();
    void refreshCurrent();
    bool storeEdit(const QModelIndex& index, const QVariant& value);

    BillSession* m_session;
    std::vector<Row> m_rows;
    bool m_newRow = false;
    bool m_editRefused = false;
};

}  // namespace tolvenix::ui
