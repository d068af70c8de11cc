#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix::ui {

class FieldLink;

// The states a window sees: no open table, or the cursor's own browse, edit and insert.
enum class DataSetState { Inactive, Browse, Edit, Insert };

// Binds controls and grids to one cursor (which the window owns and keeps open while it is
// set here). Moves, edits and posts made through the source keep the bound controls in step:
// every move or change of the row tells them to read the row again, and a post first writes
// the values the user changed in them. Code that moves the cursor directly calls resync().
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(db::Cursor* cursor, QObject* parent = nullptr);
    ~DataSource() override;

    // Binds another cursor (nullptr: none, the table is closed); every control reads again.
    void setCursor(db::Cursor* cursor);
    db::Cursor* cursor() const { return m_cursor; }
    // A disabled source shows blank controls and lets nothing be changed through them; the
    // cursor itself can still be moved and edited through the source.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The table is open and the source enabled.
    bool isActive() const { return m_cursor != nullptr && m_enabled; }

    // The cursor's state (Inactive while no cursor is bound).
    DataSetState state() const;
    bool isEditing() const;
    // Index of a field of the cursor's table (any letter case), -1 when none.
    int fieldIndex(const QString& name) const;

    // Navigation. Values typed into bound controls are written first; a changed row is then
    // posted by the move (an unchanged one cancelled), as the cursor does.
    db::Status first();
    db::Status last();
    db::Status next();
    db::Status prior();
    db::Status goTo(uint32_t recno);
    // Re-reads what other cursors and programs changed; grids fetch their rows again.
    db::Status refresh();
    db::Status setFilter(std::string_view expression);
    db::Status setOrder(std::unique_ptr<db::RecordOrder> order);

    // Editing. edit() is a no-op while editing or inserting.
    db::Status edit();
    db::Status append();
    db::Status post();
    void cancel();
    db::Status deleteRecord();
    // Writes the values the user changed in bound controls into the row being edited.
    db::Status updateRecord();
    // Puts the row in edit unless it is in edit or insert, sets the field from text and lets
    // the controls of that field read it.
    db::Status setFieldText(const QString& field, const QString& text);
    db::Status setFieldText(int field, const QString& text);

    // After code moved or changed the cursor directly: controls read the row again and grids
    // fetch their rows again.
    void resync();

    // Used by bound controls.
    void addLink(FieldLink* link);
    void removeLink(FieldLink* link);
    // Puts the row in edit for a change the user makes in `link`; that control keeps what the
    // user typed while the others read the (re-read) row.
    db::Status editFor(FieldLink* link);
    // A control wrote its field: the other controls of that field and the grids read it.
    void fieldWritten(int field, FieldLink* by);
    // The control whose text must not be replaced while its change starts the edit.
    FieldLink* quietLink() const { return m_quietLink; }

signals:
    void activeChanged(bool active);
    void stateChanged(tolvenix::ui::DataSetState state);
    // The current row's values changed (field -1: the whole row, or another row became current).
    void recordChanged(int field);
    // Another row became current.
    void scrolled();
    // Rows may have appeared, gone or moved (refresh, filter, order, a new row posted).
    void rowsChanged();
    // The row with this record number was deleted through the source.
    void rowDeleted(quint32 recno);

private:
    template <class Move>
    db::Status move(Move&& op, bool rowsChange = false);
    void announce(DataSetState before);

    db::Cursor* m_cursor = nullptr;
    bool m_enabled = true;
    QList<FieldLink*> m_links;
    FieldLink* m_quietLink = nullptr;
};

}  // namespace tolvenix::ui
