#include "core/ui/kit/links/check_box_link.h"

#include <QCheckBox>

#include "core/text/field_text.h"

namespace tolvenix::ui {

CheckBoxLink::CheckBoxLink(QCheckBox* box, DataSource* source, const QString& field)
    : FieldLink(source, field, box), m_box(box) {
    // Toggled, not clicked: a box ticked by the keyboard or an accessibility tool's toggle
    // action is stored as a click is (the link's own reading is told apart by userChanged).
    connect(m_box, &QCheckBox::toggled, this, [this] {
        if (userChanged()) writeNow();
    });
    read();
}

void CheckBoxLink::showValue() {
    db::Cursor* cursor = activeCursor();
    if (!cursor) {
        m_box->setChecked(false);
        return;
    }
    const int field = fieldIndex();
    m_box->setChecked(cursor->fieldDef(field).type == db::FieldType::Logical
                          ? cursor->asBool(field)
                          : isYes(fieldText(*cursor, field)));
}

db::Status CheckBoxLink::storeValue(db::Cursor& cursor, int field) {
    if (cursor.fieldDef(field).type == db::FieldType::Logical)
        return cursor.setBool(field, m_box->isChecked());
    return cursor.setString(field, m_box->isChecked() ? "Y" : "N");
}

}  // namespace tolvenix::ui
