#pragma once

#include "core/ui/kit/links/field_link.h"

class QPlainTextEdit;

namespace tolvenix::ui {

// A multi-line text bound to a memo (or character) field. Memo lines are stored with CR LF
// ends, as the practice's files hold them, and shown with plain line ends.
class MemoLink : public FieldLink {
    Q_OBJECT
public:
    MemoLink(QPlainTextEdit* memo, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;
    bool keyChangesText(const QKeyEvent& key) const override;

private:
    QPlainTextEdit* m_memo;
};

}  // namespace tolvenix::ui
