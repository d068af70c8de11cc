// The employee and reminder lists' finds, and the sorts the practice record remembers.
#include "core/data/engine_failure.h"
#include "core/data/row_post.h"
#include "patients/find/find_text.h"
#include "patients/find/list_find.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// The reminders' party kinds in the tag's order: blank, guarantor, patient, self.
constexpr const char* kPartyKinds[] = {"", "G", "P", "S"};

db::Status seekNearest(db::Cursor& cursor, const KeyBuilder& key) {
    if (key.key().empty()) return cursor.first();
    auto found = cursor.seek(key.indexKey(), db::SeekMode::Nearest);
    return found ? db::Status{} : found.status();
}

}  // namespace

db::Status EmployeeListFind::setSort(EmployeeListSort sort) {
    m_sort = sort;
    if (db::Status s = m_employees.setIndex(sort == EmployeeListSort::Code ? "EMPLOYEE" : "NAME");
        !s)
        return s;
    return find(QString());
}

db::Status EmployeeListFind::find(const QString& text) {
    KeyBuilder key;
    if (m_sort == EmployeeListSort::Code) {
        key.text(text.toUpper().toStdString());
    } else {
        // The name tag joins the whole last name field and the first name.
        const FindName name = SplitFindName(text);
        if (name.first.isEmpty())
            key.text(name.last.toStdString());
        else
            key.field(m_employees, "LASTNAME", name.last.toStdString())
                .text(name.first.toStdString());
    }
    return seekNearest(m_employees, key);
}

db::Status EmployeeListFind::start(const QString& text, EmployeeListSort remembered) {
    if (db::Status s = setSort(EmployeeListSort::Code); !s) return s;
    if (db::Status s = find(text); !s) return s;
    if (!m_employees.eof() && !m_employees.isEmpty() &&
        QString::fromStdString(m_employees.asString("EMPLOYEE"))
            .startsWith(text.trimmed().toUpper())) {
        const uint32_t row = m_employees.recordNumber();
        if (db::Status s = setSort(remembered); !s) return s;
        return m_employees.goTo(row);
    }
    if (db::Status s = setSort(EmployeeListSort::Name); !s) return s;
    if (db::Status s = find(text); !s) return s;
    if (db::Status s = setSort(remembered); !s) return s;
    return find(text);
}

db::Status ReminderListFind::setSort(ReminderListSort sort) {
    m_sort = sort;
    if (db::Status s =
            m_reminders.setIndex(sort == ReminderListSort::Client ? "CLIENT" : "PATIENT");
        !s)
        return s;
    return find(QString());
}

db::Status ReminderListFind::find(const QString& text) {
    const std::string typed = text.trimmed().toUpper().toStdString();
    if (m_sort == ReminderListSort::Patient) {
        KeyBuilder key;
        key.text(typed);
        return seekNearest(m_reminders, key);
    }
    if (typed.empty()) return m_reminders.first();
    // The tag's key begins with the party's kind, which the typed code does not give. A blank
    // kind is one of its own: the billing window's recalls name their patient without one.
    for (const char* kind : kPartyKinds) {
        KeyBuilder key;
        key.code(kind, 1).text(typed);
        auto found = m_reminders.seek(key.indexKey(), db::SeekMode::Partial);
        if (!found) return found.status();
        if (*found) return {};
    }
    // Nothing begins with it: the row of the least code above the text, of whichever kind. A
    // nearest key that falls into the next kind's rows is no match; none at all leaves the
    // cursor past its end, so text past every code chooses nothing.
    uint32_t nearestRow = 0;
    std::string nearestCode;
    for (const char* kind : kPartyKinds) {
        KeyBuilder key;
        key.code(kind, 1).text(typed);
        if (db::Status s = seekNearest(m_reminders, key); !s) return s;
        if (m_reminders.eof() || m_reminders.asString("CLIENTTYPE") != kind) continue;
        const std::string code = m_reminders.asString("CLIENT");
        if (nearestRow == 0 || code < nearestCode) {
            nearestRow = m_reminders.recordNumber();
            nearestCode = code;
        }
    }
    if (nearestRow != 0) return m_reminders.goTo(nearestRow);
    if (db::Status s = m_reminders.last(); !s) return s;
    return m_reminders.isEmpty() ? db::Status{} : m_reminders.next();
}

int RememberedListSort(TFileForm& files, const char* listField) {
    if (!files.Firm || files.Firm->isEmpty()) return 0;
    return std::max(0, int(files.Firm->asNumber(listField)));
}

void RememberListSort(TFileForm& files, const char* listField, int index) {
    db::Cursor* firm = files.Firm.get();
    if (!firm || firm->isEmpty()) return;
    // Only remembered for the next list, but a failure to keep it is told.
    db::Status s;
    if (firm->state() == db::CursorState::Browse) s = firm->edit();
    if (s) s = firm->setNumber(listField, index);
    ReportFailure(PostOrCancel(*firm, s));
}

}  // namespace tolvenix
