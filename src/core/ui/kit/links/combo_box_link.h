#pragma once

#include "core/ui/kit/links/field_link.h"

class QComboBox;

namespace tolvenix::ui {

// A combo box bound to a field. An item stands for the value in its user data when it has
// some (a code shown by its description, such as "R" shown as "Reminder Only"), else for its
// text. A value no item stands for shows nothing (an editable box shows the value as text).
// Choosing an item writes at once; text typed into an editable box is written as typed.
class ComboBoxLink : public FieldLink {
    Q_OBJECT
public:
    ComboBoxLink(QComboBox* box, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;

private:
    QString itemValue(int index) const;

    QComboBox* m_box;
};

}  // namespace tolvenix::ui
