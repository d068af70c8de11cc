#pragma once

#include "core/ui/kit/links/field_link.h"

class QPlainTextEdit;

namespace tolvenix::ui {

// A multi-line text bound to a memo (or character) field. Memo lines are stored with CR LF
// ends, as the practice's files hold them, and shown with plain line ends. A memo value that
// cannot be read (a damaged memo file) is said so in the empty control, which then takes no
// typing: a save would put the typed text in place of the value a repair may still recover.
class MemoLink : public FieldLink {
    Q_OBJECT
public:
    MemoLink(QPlainTextEdit* memo, DataSource* source, const QString& field);

protected:
    void showValue() override;
    db::Status storeValue(db::Cursor& cursor, int field) override;
    bool keyChangesText(const QKeyEvent& key) const override;

private:
    // Shows the value's loss (or its end): the control's own read-only state and hint return.
    void showUnreadable(const QString& reason);

    QPlainTextEdit* m_memo;
    bool m_unreadable = false;
    bool m_wasReadOnly = false;
    QString m_ownPlaceholder;
};

// What a memo control says in place of a value that could not be read.
QString UnreadableMemoText(const QString& reason);

}  // namespace tolvenix::ui
