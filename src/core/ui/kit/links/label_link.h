#pragma once

#include "core/ui/kit/links/field_link.h"

class QLabel;

namespace tolvenix::ui {

// A label showing a field of the current row (read only), dates as "m/d/yyyy".
class LabelLink : public FieldLink {
    Q_OBJECT
public:
    LabelLink(QLabel* label, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor&, int) override { return {}; }

private:
    QLabel* m_label;
};

}  // namespace tolvenix::ui
