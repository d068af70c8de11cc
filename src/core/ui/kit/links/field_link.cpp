/*
 * Implements the tie between one control and one field. The constructor registers with the source
 * and follows its row changes. read() refills the control with m_reading set, so its change
 * signals are ignored. userChanged() puts the row in edit and sets m_modified, and updateRecord()
 * passes the value to storeValue on focus loss or an immediate write. The event filter starts the
 * edit before a text-changing key applies.
 */
#include "core/ui/kit/links/field_link.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "core/data/engine_failure.h"

namespace tolvenix::ui {

namespace {

// A refused edit or write: damage offers the repair, a held row names its table.
void showError(const db::Status& status) {
    ReportFailure(status);
}

}  // namespace

FieldLink::FieldLink(DataSource* source, const QString& field, QWidget* control)
    : QObject(control), m_source(source), m_field(field), m_control(control) {
    if (m_source) {
        m_source->addLink(this);
        connect(m_source, &DataSource::recordChanged, this, &FieldLink::onRecordChanged);
        connect(m_source, &DataSource::activeChanged, this, [this] { read(); });
    }
    m_control->installEventFilter(this);
}

FieldLink::~FieldLink() {
    if (m_source) m_source->removeLink(this);
}

FieldLink* FieldLink::of(QWidget* control) {
    return control ? control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

int FieldLink::fieldIndex() const {
    return m_source ? m_source->fieldIndex(m_field) : -1;
}

db::Cursor* FieldLink::activeCursor() const {
    if (!m_source || !m_source->isActive() || fieldIndex() < 0) return nullptr;
    return m_source->cursor();
}

void FieldLink::read() {
    m_reading = true;
    showValue();
    m_reading = false;
    m_modified = false;
}

void FieldLink::onRecordChanged(int field) {
    // A change the source attributes to this link is skipped, so the control is not refilled from
    // its own write.
    if (m_source->quietLink() == this) return;
    // A negative field refills every link; a given field refills only the link bound to it.
    if (field >= 0 && field != fieldIndex()) return;
    read();
}

bool FieldLink::userChanged() {
    // Change signals raised by showValue during read() are not the user's.
    if (m_reading) return false;
    db::Cursor* cursor = activeCursor();
    db::Status s = cursor ? m_source->editFor(this)
                          : db::Status(db::ErrorKind::Invalid, "The table is not open");
    if (!s) {
        // A refused edit puts back the shown value; a read-only refusal stays silent.
        read();
        if (cursor && s.kind() != db::ErrorKind::ReadOnly) showError(s);
        return false;
    }
    m_modified = true;
    return true;
}

db::Status FieldLink::updateRecord() {
    // With nothing changed since the last read or write, nothing is written and no error is
    // returned.
    if (!m_modified) return {};
    db::Cursor* cursor = activeCursor();
    if (!cursor) {
        // With the table closed or the field gone, the pending change is dropped rather than kept
        // to fail later.
        m_modified = false;
        return {};
    }
    const int field = fieldIndex();
    if (db::Status s = storeValue(*cursor, field); !s) return s;
    m_modified = false;
    // Passing this lets onRecordChanged recognise the link's own write.
    m_source->fieldWritten(field, this);
    return {};
}

bool FieldLink::keyEditsText(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
        key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
        return true;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool FieldLink::editBeforeKey() {
    db::Cursor* cursor = activeCursor();
    // Without a cursor, or with the row already in edit, the key goes through as it is.
    if (!cursor || m_source->isEditing()) return true;
    const db::Status s = m_source->edit();
    if (!s && s.kind() != db::ErrorKind::ReadOnly) showError(s);
    // False makes eventFilter swallow the key.
    return s.ok();
}

void FieldLink::writeNow() {
    if (db::Status s = updateRecord(); !s) {
        showError(s);
        read();
    }
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
    // A key the row cannot take is dropped, as a refused change is undone.
    if (watched == m_control && event->type() == QEvent::KeyPress && !m_reading &&
        keyChangesText(*static_cast<QKeyEvent*>(event)) && !editBeforeKey())
        return true;
    if (watched == m_control && event->type() == QEvent::FocusOut && m_modified) {
        if (db::Status s = updateRecord(); !s) {
            showError(s);
            // Back into the control whose value was refused, as a failed check does.
            QPointer<QWidget> control = m_control;
            // Focus returns on a later pass of the event loop, after the focus change has
            // finished; the QPointer skips a control destroyed meanwhile.
            QTimer::singleShot(0, control, [control] {
                if (control) control->setFocus();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
