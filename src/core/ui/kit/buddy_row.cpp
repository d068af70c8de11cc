/*
 * Builds labelled form rows: each caption becomes a QLabel whose buddy is the given widget, and
 * that widget takes the caption as its accessible name unless it already has one.
 */
#include "core/ui/kit/buddy_row.h"

#include <QFormLayout>
#include <QLabel>

namespace tolvenix::ui {

void SetLabelBuddy(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    // The name drops every '&' and ':' and is trimmed, so a caption "&Name:" names the field
    // "Name".
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(
            label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
}

void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field) {
    // The label is parented to the buddy's parent, since a layout field has no parent widget of
    // its own.
    auto* label = new QLabel(caption, buddy->parentWidget());
    SetLabelBuddy(label, buddy);
    form->addRow(label, field);
}

void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    SetLabelBuddy(label, buddy);
    form->addRow(label, field);
}

}  // namespace tolvenix::ui
