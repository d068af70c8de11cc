/*
 * Shows a field's text in a label, blank without a cursor; storeValue writes nothing, so the label
 * only reads.
 */
#include "core/ui/kit/links/label_link.h"

#include <QLabel>

#include "core/text/field_text.h"

namespace tolvenix::ui {

LabelLink::LabelLink(QLabel* label, DataSource* source, const QString& field)
    : FieldLink(source, field, label), m_label(label) {
    read();
}

void LabelLink::showValue() {
    db::Cursor* cursor = activeCursor();
    m_label->setText(cursor ? fieldText(*cursor, fieldIndex()) : QString());
}

}  // namespace tolvenix::ui
