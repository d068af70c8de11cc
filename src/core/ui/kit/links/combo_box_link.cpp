/*
 * Binds a combo box to one field. showValue selects the item whose value (its user data, else its
 * text) equals the trimmed field text, and storeValue writes either the chosen item's value or the
 * typed text. Picking an item writes at once; typing only marks the field modified for a later
 * write.
 */
#include "core/ui/kit/links/combo_box_link.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/text/field_text.h"

namespace tolvenix::ui {

ComboBoxLink::ComboBoxLink(QComboBox* box, DataSource* source, const QString& field)
    : FieldLink(source, field, box), m_box(box) {
    connect(m_box, &QComboBox::activated, this, [this] {
        if (userChanged()) writeNow();
    });
    connect(m_box, &QComboBox::editTextChanged, this, [this] {
        // Text changes while the line edit lacks focus, such as the setEditText in showValue, do
        // not start an edit.
        if (m_box->lineEdit() && m_box->lineEdit()->hasFocus()) userChanged();
    });
    read();
}

QString ComboBoxLink::itemValue(int index) const {
    const QVariant data = m_box->itemData(index);
    return data.isValid() ? data.toString() : m_box->itemText(index);
}

void ComboBoxLink::showValue() {
    db::Cursor* cursor = activeCursor();
    const QString value = cursor ? fieldText(*cursor, fieldIndex()).trimmed() : QString();
    int found = -1;
    for (int i = 0; cursor && i < m_box->count() && found < 0; ++i)
        if (itemValue(i).trimmed() == value) found = i;
    m_box->setCurrentIndex(found);
    if (found < 0 && m_box->isEditable()) m_box->setEditText(value);
}

db::Status ComboBoxLink::storeValue(db::Cursor& cursor, int field) {
    const int index = m_box->currentIndex();
    // An item counts as chosen only while the box text still equals its text. For example, item
    // "Reminder Only" with data "R" stores "R", but a typed "Remind" stores "Remind".
    const bool itemChosen = index >= 0 && m_box->currentText() == m_box->itemText(index);
    return setFieldFromText(cursor, field, itemChosen ? itemValue(index) : m_box->currentText());
}

}  // namespace tolvenix::ui
