/*
 * Reads the practice's mail settings from the firm record and writes opening defaults into it.
 * Both functions work on whatever row the caller has positioned. ReadMailSettings only reads.
 * ApplyMailDefaults may put the row into edit and leaves posting to the caller.
 */
#include "patients/mail/mail_settings.h"

namespace tolvenix {

db::Result<PracticeMailSettings> ReadMailSettings(db::Cursor& firm) {
    PracticeMailSettings s;
    auto text = [&](const char* field) {
        return QString::fromStdString(firm.asString(field)).trimmed();
    };
    s.host = text("EMAIL_HOST");
    const int port = int(firm.asNumber("EMAIL_PORT"));
    // A stored port of 0 is given as 25 without changing the record.
    s.port = port == 0 ? kDefaultSmtpPort : port;
    s.userId = text("EMAIL_ID");
    s.fromAddress = text("EMAIL");
    s.fromName = text("NAME");
    // Memo reads return a status; the first failure ends the read with no partial settings.
    auto head = firm.memoText("EMAIL_HEAD");
    if (!head) return head.status();
    auto foot = firm.memoText("EMAIL_FOOT");
    if (!foot) return foot.status();
    s.heading = QString::fromStdString(*head);
    s.footer = QString::fromStdString(*foot);
    return s;
}

db::Result<bool> ApplyMailDefaults(db::Cursor& firm, bool withHeadingAndFooter) {
    bool changed = false;
    // Calls edit at most once, and not at all when the cursor is already out of Browse; changed is
    // set in both cases so the caller knows to post.
    auto editing = [&]() -> db::Status {
        if (changed || firm.state() != db::CursorState::Browse) {
            changed = true;
            return {};
        }
        changed = true;
        return firm.edit();
    };
    if (int(firm.asNumber("EMAIL_PORT")) == 0) {
        if (db::Status s = editing(); !s) return s;
        if (db::Status s = firm.setNumber("EMAIL_PORT", kDefaultSmtpPort); !s) return s;
    }
    // Example: port 0 without heading and footer returns true after one edit; port 25 returns
    // false with the record untouched.
    if (!withHeadingAndFooter) return changed;
    const std::pair<const char*, const QString*> memos[] = {{"EMAIL_HEAD", &kDefaultEmailHead},
                                                            {"EMAIL_FOOT", &kDefaultEmailFoot}};
    for (const auto& [field, standard] : memos) {
        auto text = firm.memoText(field);
        if (!text) return text.status();
        // A memo of only blanks counts as empty and gets the standard text.
        if (!QString::fromStdString(*text).trimmed().isEmpty()) continue;
        if (db::Status s = editing(); !s) return s;
        if (db::Status s = firm.setMemoText(field, standard->toStdString()); !s) return s;
    }
    return changed;
}

}  // namespace tolvenix
