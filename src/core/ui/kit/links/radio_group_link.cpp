#include "core/ui/kit/links/radio_group_link.h"

#include <QAbstractButton>

#include "core/text/field_text.h"

namespace tolvenix::ui {

RadioGroupLink::RadioGroupLink(QWidget* group, QList<Choice> choices, DataSource* source,
                               const QString& field)
    : FieldLink(source, field, group), m_choices(std::move(choices)) {
    for (const Choice& choice : m_choices)
        connect(choice.first, &QAbstractButton::clicked, this, [this] {
            if (userChanged()) writeNow();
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
