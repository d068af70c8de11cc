#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/ui/kit/data_source.h"

class QKeyEvent;
class QWidget;

namespace tolvenix::ui {

// Binds one control to one field of a data source. The control shows the field of the current
// row and reads it again whenever the row moves or changes. A change by the user puts the row
// in edit first; the new value goes into the field when the control loses the focus and when
// the row is posted (check boxes and lists write at once). Where a key starts the change, the
// row is put in edit before the key applies: the row is read again under its lock and every
// control shows it, so the key changes what is stored now, not what was shown before another
// workstation saved the row. Owned by the control (its child).
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(DataSource* source, const QString& field, QWidget* control);
    ~FieldLink() override;

    // The link of a bound control (the data-aware edit's data source and field), or nullptr.
    static FieldLink* of(QWidget* control);

    DataSource* dataSource() const { return m_source; }
    const QString& fieldName() const { return m_field; }
    // The field's index in the source's cursor, -1 when the table is closed or lacks it.
    int fieldIndex() const;
    QWidget* control() const { return m_control; }
    // The user changed the control and the field has not been given the value yet.
    bool isModified() const { return m_modified; }

    // Writes a changed value into the field of the row being edited.
    db::Status updateRecord();
    // Shows the field again, dropping a change not yet written.
    void read();

protected:
    // Shows the current field value (blank when the source is not active).
    virtual void showValue() = 0;
    virtual db::Status storeValue(db::Cursor& cursor, int field) = 0;
    // Whether the key, pressed in the control, changes its text (false: no edit starts on keys).
    virtual bool keyChangesText(const QKeyEvent& /*key*/) const { return false; }
    // The keys that change a text edit's text: printable characters, deleting, cutting,
    // pasting, undoing and redoing.
    static bool keyEditsText(const QKeyEvent& key);

    // The bound cursor when the source is active and has the field, else nullptr.
    db::Cursor* activeCursor() const;
    // To be called when the user changed the control: puts the row in edit. False (and the
    // field shown again) when the row cannot be edited; a refusal other than a read-only table
    // is shown in an error box.
    bool userChanged();
    // Writes at once (for controls without a half-typed state); errors are shown.
    void writeNow();
    // True while the control is being filled from the field (its change signals are ours).
    bool reading() const { return m_reading; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRecordChanged(int field);
    // Puts the row in edit before a key changes the control; false (and the refusal shown)
    // when the row cannot be edited.
    bool editBeforeKey();

    QPointer<DataSource> m_source;
    QString m_field;
    QWidget* m_control;
    bool m_modified = false;
    bool m_reading = false;
};

}  // namespace tolvenix::ui
