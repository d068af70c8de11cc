/*
 * Describes the 26 practice tables: each table's component, descriptions and shared index by
 * number and, through the dictionary_detail groups, its fields and index tags. Field and tag
 * look-ups go through DefsOf, which first maps the estimate tables onto the bill tables whose
 * layout they share. The field rows yield the type texts and the field list a table is created
 * from. LoadFieldNames copies names and descriptions into the one FieldNameStore the field pickers
 * read.
 */
#include "core/data/data_dictionary.h"

#include <cstring>

#include "core/data/dictionary_tables.h"

namespace tolvenix {
namespace {

// Row n - 1 holds table n, and TableInfo and FileDescriptions rely on the rows staying in number
// order. An empty sharedIndex opens the shared component without an index.
constexpr PracticeTableInfo kTables[TableNo::Count] = {
    {1, "Firm", "Practice Information", "Practice Information", "", ""},
    {2, "Employee", "Employees", "Employees", "EMPLOYEE", "PILOT_STAT <> 2"},
    {3, "InsuranceID", "Provider ID's", "Provider ID", "KEY", ""},
    {4, "Patient", "Patients", "Patients", "CODE", "CODE <> '0'"},
    {5, "FeeSchedule", "Fee Schedule", "Fee Schedule", "CODE", ""},
    {6, "FeeDetail", "Fee Schedule Detail", "Fee Schedule Detail", "BILL_CODE", ""},
    {7, "Appt", "Scheduler Appointments", "Scheduler Appointments", "MASTER", "PILOT_STAT <> 2"},
    {8, "ScheduleLock", "Scheduler Locks", "Scheduler Locks", "KEY", ""},
    {9, "Task", "Tasks", "Tasks", "DATE", "PILOT_STAT <> 2"},
    {10, "Code", "Billing Codes", "Billing Codes", "CODE", ""},
    {11, "Invoice", "Billings", "Billings", "CLIENT", ""},
    {12, "Tran", "Billing Item Detail", "Billing Item Detail", "INVOICE", ""},
    {13, "ReportHeader", "Report Options", "Report Options", "CODE", ""},
    {14, "ReportColumn", "Report Data", "Report Data", "CODE", ""},
    {15, "CustomFields", "Custom Fields", "Custom Fields", "ITEM", ""},
    {16, "Contact", "Contacts", "Contacts", "CODE", "PILOT_STAT <> 2"},
    {17, "Recall", "Recall", "Recall", "DATE", ""},
    {18, "PilotMemos", "Memos", "Memos", "KEY", ""},
    {19, "Estimate", "Estimates", "Estimates", "INVOICE", ""},
    {20, "EstimateDetail", "Estimate Detail", "Estimate Detail", "INVOICE", ""},
    {21, "Images", "Images", "Patient Images", "", ""},
    {22, "BillHistory", "Billing History", "Billing History", "INVOICE", ""},
    {23, "Lookup", "Lookup Lists", "Lookup Lists", "KEY", ""},
    {24, "Mail", "E-Mail", "E-Mail", "", ""},
    {25, "MultiUserLocks", "Resources", "Resources", "", ""},
    {26, "Audit", "Audit", "Audit", "", ""},
};

// Estimates and their lines are bills and bill lines in other files.
int LayoutTable(int table) {
    // Table 19 answers as 11 and table 20 as 12. Field, tag and type look-ups therefore give
    // estimates the bill layouts, while TableInfo still keeps their own names.
    if (table == TableNo::Estimate) return TableNo::Invoice;
    if (table == TableNo::EstimateDetail) return TableNo::Tran;
    return table;
}

dictionary_detail::TableDefs DefsOf(int table) {
    table = LayoutTable(table);
    // Each group answers with empty fields for a table it does not hold, so the first non-empty
    // group wins. A number no earlier group holds ends with the billing group's answer.
    if (auto defs = dictionary_detail::PracticeTableDefs(table); !defs.fields.empty()) return defs;
    if (auto defs = dictionary_detail::PatientTableDefs(table); !defs.fields.empty()) return defs;
    return dictionary_detail::BillingTableDefs(table);
}

// "CODE/Code" splits into the name "CODE" and the description "Code". "REPEAT" has no slash, so
// name and description are both "REPEAT".
QString Before(const char* entry) {
    const char* slash = std::strchr(entry, '/');
    return slash ? QString::fromLatin1(entry, slash - entry) : QString::fromLatin1(entry);
}

QString After(const char* entry) {
    const char* slash = std::strchr(entry, '/');
    return QString::fromLatin1(slash ? slash + 1 : entry);
}

}  // namespace

QString DictFieldDef::name() const {
    return Before(entry);
}

QString DictFieldDef::description() const {
    return After(entry);
}

const PracticeTableInfo* TableInfo(int table) {
    // Numbers outside 1..26 give nullptr, which FileDescription and RebuildListName turn into an
    // empty text.
    if (table < 1 || table > TableNo::Count) return nullptr;
    return &kTables[table - 1];
}

QStringList FileDescriptions() {
    QStringList names;
    for (const auto& info : kTables) names << QString::fromLatin1(info.description);
    return names;
}

QString FileDescription(int table) {
    const PracticeTableInfo* info = TableInfo(table);
    return info ? QString::fromLatin1(info->description) : QString();
}

QString RebuildListName(int table) {
    const PracticeTableInfo* info = TableInfo(table);
    return info ? QString::fromLatin1(info->rebuildName) : QString();
}

QString TableFileName(const QString& dataPrefix, int table) {
    // Prefix "DATA" and table 4 give "DATA04.dbf". The width 2 pads a single digit but never cuts
    // a longer number.
    return dataPrefix + QStringLiteral("%1.dbf").arg(table, 2, 10, QLatin1Char('0'));
}

std::span<const DictFieldDef> StoredTableFieldDefs(int table) {
    return DefsOf(table).fields;
}

std::vector<DictFieldDef> GetTableFieldDefs(int table) {
    auto stored = StoredTableFieldDefs(table);
    std::vector<DictFieldDef> rows(stored.begin(), stored.end());
    // The stored rows keep number 0 and only this copy is numbered. The Patient table's PICTURE,
    // its 149th row, gets 148.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].number = static_cast<uint16_t>(i);
    return rows;
}

std::span<const DictTagDef> TableTags(int table) {
    return DefsOf(table).tags;
}

std::vector<DictTagDef> EffectiveTableTags(int table) {
    std::vector<DictTagDef> tags;
    for (const DictTagDef& tag : TableTags(table)) {
        // Adding a tag under a name already present drops the earlier one.
        std::erase_if(tags,
                      [&](const DictTagDef& t) { return std::strcmp(t.name, tag.name) == 0; });
        // Patient declares ZIP and REFERRAL twice and ends with 18 tags. ZIP moves after CLIENT,
        // and REFERRAL, keyed on REF_TYPE+REF_CODE, moves after ATTORNEY.
        tags.push_back(tag);
    }
    return tags;
}

QString FieldTypeText(const DictFieldDef& def) {
    switch (def.type) {
        case DictFieldType::Char:
            // A 40-character field gives "Char,40".
            return QStringLiteral("Char,%1").arg(def.length);
        case DictFieldType::Date:
            return QStringLiteral("Date");
        case DictFieldType::Memo:
            // A memo with kImageSubtype, such as the Patient table's CHART, is typed "Image".
            return def.subtype == kImageSubtype ? QStringLiteral("Image") : QStringLiteral("Memo");
        case DictFieldType::Logical:
            return QStringLiteral("Logical");
        case DictFieldType::Short:
            // A Short of length below 2 is widened to 4 digits, so Appt TIME (length 1) gives
            // "Numeric,4,0".
            return QStringLiteral("Numeric,%1,%2")
                .arg(def.length < 2 ? 4 : def.length)
                .arg(def.decimals);
        case DictFieldType::Numeric:
            // A Numeric below 2 is widened to 10 digits. Patient CHARGES, 15 with 2 decimals,
            // gives "Numeric,15,2" unchanged.
            return QStringLiteral("Numeric,%1,%2")
                .arg(def.length < 2 ? 10 : def.length)
                .arg(def.decimals);
    }
    // Reached only for a type value outside the listed cases; it gives an empty text.
    return {};
}

QString TableFieldList(int table) {
    QString list;
    // Each row adds its name, a comma, its type text and a semicolon, so the list ends in ";" and
    // leaves the descriptions out.
    for (const DictFieldDef& def : StoredTableFieldDefs(table))
        list += def.name() + QLatin1Char(',') + FieldTypeText(def) + QLatin1Char(';');
    return list;
}

QString FieldNameStore::name(int table, int slot) const {
    // Both arrays hold 26 tables of 200 slots. Arguments outside them give an empty text instead
    // of reading past the end.
    if (table < 1 || table > TableNo::Count || slot < 0 || slot >= kSlots) return {};
    return m_names[table - 1][slot];
}

QString FieldNameStore::description(int table, int slot) const {
    if (table < 1 || table > TableNo::Count || slot < 0 || slot >= kSlots) return {};
    return m_descriptions[table - 1][slot];
}

void FieldNameStore::set(int table, int slot, const QString& name, const QString& description) {
    // Arguments outside 1..26 or 0..199 are ignored and nothing is stored.
    if (table < 1 || table > TableNo::Count || slot < 0 || slot >= kSlots) return;
    m_names[table - 1][slot] = name.left(kSlotChars);
    m_descriptions[table - 1][slot] = description.left(kSlotChars);
}

FieldNameStore& FieldDictionary() {
    static FieldNameStore store;
    return store;
}

void LoadFieldNames() {
    FieldNameStore& store = FieldDictionary();
    for (int table = 1; table <= TableNo::Count; ++table) {
        auto rows = StoredTableFieldDefs(table);
        // Rows past slot 199 are not stored. Tables 19 and 20 receive the names and descriptions
        // of 11 and 12.
        for (size_t i = 0; i < rows.size() && i < FieldNameStore::kSlots; ++i)
            store.set(table, static_cast<int>(i), rows[i].name(), rows[i].description());
    }
}

}  // namespace tolvenix
