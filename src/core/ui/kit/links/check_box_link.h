#pragma once

#include "core/ui/kit/links/field_link.h"

class QCheckBox;

namespace tolvenix::ui {

// A check box bound to a logical field, or to a one-character yes/no field: checked exactly
// when the field holds "Y" ("N", a blank or anything else shows unchecked). A click writes
// "Y" or "N" (or the logical value) at once; a field nobody clicks keeps what it holds.
class CheckBoxLink : public FieldLink {
    Q_OBJECT
public:
    CheckBoxLink(QCheckBox* box, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;

private:
    QCheckBox* m_box;
};

}  // namespace tolvenix::ui
