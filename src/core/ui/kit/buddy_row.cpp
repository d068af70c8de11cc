#include "core/ui/kit/buddy_row.h"

#include <QFormLayout>
#include <QLabel>

namespace tolvenix::ui {

void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field) {
    auto* label = new QLabel(caption, buddy->parentWidget());
    label->setBuddy(buddy);
    form->addRow(label, field);
}

}  // namespace tolvenix::ui
