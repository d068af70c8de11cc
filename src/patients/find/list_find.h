#pragma once

#include <QString>
#include <memory>

#include "core/data/file_form.h"
#include "patients/find/find_text.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The find engines of the four pick lists: each works on the list's cursor, choosing the index
// tag of the sort, then moving (seeks) or narrowing (ranges) the cursor as the find box's text
// changes. The enumerators are in the order of the "&Sort by:" items (the index remembered in
// the practice record).

enum class PatientListSort { Code, Name, SocialSecurity, Zip, BirthDate, HomePhone, Address };

// The patient list's own cursor on the patient file, without the template patient.
db::Result<std::unique_ptr<db::Cursor>> OpenPatientListCursor(TFileForm& files);

class PatientListFind {
public:
    explicit PatientListFind(db::Cursor& list) : m_list(list) {}

    PatientListSort sort() const { return m_sort; }
    // Chooses the sort's tag and finds the empty text (the whole list, first row).
    db::Status setSort(PatientListSort sort);
    // Code, SS and zip: the nearest row. Name: the range of last names beginning with the
    // last-name part, and, with a first-name part, only rows whose first name begins with it.
    // Birth date: the rows of exactly that date, none while the text is no whole date. Home
    // phone and address: the rows beginning with the text.
    db::Status find(const QString& text);
    // The start text of the billing window: a code prefix keeps the remembered sort on that row;
    // anything else is found as a name under the "Name" sort. Gives the sort the list then has.
    db::Result<PatientListSort> start(const QString& text, PatientListSort remembered);

    static QString findLabel(PatientListSort sort);
    static QString findMask(PatientListSort sort);

private:
    db::Status findName(const QString& text);

    db::Cursor& m_list;
    PatientListSort m_sort = PatientListSort::Code;
};

enum class ContactListSort { Code, Name, Company };
enum class ContactView {
    AllRecords,
    Guarantors,
    Contacts,
    Businesses,
    Insurance,
    Physicians,
    Attorneys,
    Schools,
    Facilities,
    Locations,
};

class ContactListFind {
public:
    explicit ContactListFind(db::Cursor& contacts) : m_contacts(contacts) {}

    ContactListSort sort() const { return m_sort; }
    ContactView view() const { return m_view; }
    // Each re-applies the find with the last text.
    db::Status setSort(ContactListSort sort);
    db::Status setView(ContactView view);
    // Under a view, only the rows of its TYPE letter; code and company seek the upper-cased
    // text, names the last name (padded to 10 when a first name follows) and first name.
    db::Status find(const QString& text);

    static QString viewText(ContactView view);
    // The view's TYPE letter, empty for "All Records".
    static QString viewLetter(ContactView view);

private:
    db::Status apply();

    db::Cursor& m_contacts;
    ContactListSort m_sort = ContactListSort::Code;
    ContactView m_view = ContactView::AllRecords;
    QString m_text;
};

enum class EmployeeListSort { Code, Name };

class EmployeeListFind {
public:
    explicit EmployeeListFind(db::Cursor& employees) : m_employees(employees) {}

    EmployeeListSort sort() const { return m_sort; }
    db::Status setSort(EmployeeListSort sort);
    db::Status find(const QString& text);
    // A code prefix keeps the remembered sort on that row; anything else is found as a name and
    // then with the remembered sort.
    db::Status start(const QString& text, EmployeeListSort remembered);

private:
    db::Cursor& m_employees;
    EmployeeListSort m_sort = EmployeeListSort::Code;
};

enum class ReminderListSort { Client, Patient };

class ReminderListFind {
public:
    explicit ReminderListFind(db::Cursor& reminders) : m_reminders(reminders) {}

    ReminderListSort sort() const { return m_sort; }
    db::Status setSort(ReminderListSort sort);
    // Patient: the nearest patient code. Client: the first reminder whose responsible party's
    // code begins with the text, of any kind (blank, guarantor, patient, self, in key order);
    // when none does, the least code above the text of any kind, and no row past the last code.
    db::Status find(const QString& text);

private:
    db::Cursor& m_reminders;
    ReminderListSort m_sort = ReminderListSort::Patient;
};

// The sorts the practice record remembers (LIST0 employees, LIST1 addresses, LIST7 patients,
// LIST8 reminders): the stored item index, 0 when none; storing ignores a failed write.
int RememberedListSort(TFileForm& files, const char* listField);
void RememberListSort(TFileForm& files, const char* listField, int index);

}  // namespace tolvenix
