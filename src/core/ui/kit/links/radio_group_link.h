#pragma once

#include <QList>
#include <QPair>

#include "core/ui/kit/links/field_link.h"

class QAbstractButton;

namespace tolvenix::ui {

// A group of radio buttons bound to a field, each button standing for one value (such as the
// responsible party's type "S", "P" or "G"). A value no button stands for checks none. A click
// writes the button's value at once. `group` is the widget holding the buttons.
class RadioGroupLink : public FieldLink {
    Q_OBJECT
public:
    using Choice = QPair<QAbstractButton*, QString>;

    RadioGroupLink(QWidget* group, QList<Choice> choices, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;

private:
    QList<Choice> m_choices;
};

}  // namespace tolvenix::ui
