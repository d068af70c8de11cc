#include "core/ui/kit/links/radio_group_link.h"

#include <QAbstractButton>

#include "core/text/field_text.h"

namespace tolvenix::ui {

RadioGroupLink::RadioGroupLink(QWidget* group, QList<Choice> choices, DataSource* source,
                               const QString& field)
    : FieldLink(source, field, group), m_choices(std::move(choices)) {
    for (const Choice& choice : m_choices)
        // Toggled on, not clicked: a choice checked by the keyboard or an accessibility tool
        // is stored as a click is.
        connect(choice.first, &QAbstractButton::toggled, this, [this](bool on) {
            if (on && userChanged()) writeNow();
        });
    read();
}

void RadioGroupLink::showValue() {
    db::Cursor* cursor = activeCursor();
    const QString value = cursor ? fieldText(*cursor, fieldIndex()).trimmed() : QString();
    for (const Choice& choice : m_choices) {
        // Exclusive buttons cannot all be unchecked while exclusive.
        const bool exclusive = choice.first->autoExclusive();
        choice.first->setAutoExclusive(false);
        choice.first->setChecked(cursor && choice.second.trimmed() == value);
        choice.first->setAutoExclusive(exclusive);
    }
}

db::Status RadioGroupLink::storeValue(db::Cursor& cursor, int field) {
    for (const Choice& choice : m_choices)
        if (choice.first->isChecked()) return setFieldFromText(cursor, field, choice.second);
    return {};
}

}  // namespace tolvenix::ui
