#pragma once

#include "core/ui/kit/links/field_link.h"

class QLineEdit;

namespace tolvenix::ui {

// A line edit (plain or masked, date and phone edits included) bound to a field. With an input
// mask the edit's text keeps the mask's literals and blanks, so a date shows padded to the mask
// (" 3/ 1/2024") and the empty date as "  /  /    "; without one a date shows as "m/d/yyyy"
// and a character field limits the length typed to its width.
class LineEditLink : public FieldLink {
    Q_OBJECT
public:
    LineEditLink(QLineEdit* edit, DataSource* source, const QString& field);

    QLineEdit* edit() const { return m_edit; }

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;
    bool keyChangesText(const QKeyEvent& key) const override;

private:
    void onTextEdited();

    QLineEdit* m_edit;
};

}  // namespace tolvenix::ui
