#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvenix {

// The practice tables by number (the data module's component tags).
namespace TableNo {
constexpr int Firm = 1;
constexpr int Employee = 2;
constexpr int InsuranceID = 3;
constexpr int Patient = 4;
constexpr int FeeSchedule = 5;
constexpr int FeeDetail = 6;
constexpr int Appt = 7;
constexpr int ScheduleLock = 8;
constexpr int Task = 9;
constexpr int Code = 10;
constexpr int Invoice = 11;
constexpr int Tran = 12;
constexpr int ReportHeader = 13;
constexpr int ReportColumn = 14;
constexpr int CustomFields = 15;
constexpr int Contact = 16;
constexpr int Recall = 17;
constexpr int PilotMemos = 18;
constexpr int Estimate = 19;
constexpr int EstimateDetail = 20;
constexpr int Images = 21;
constexpr int BillHistory = 22;
constexpr int Lookup = 23;
constexpr int Mail = 24;
constexpr int MultiUserLocks = 25;
constexpr int Audit = 26;
constexpr int Count = 26;
}  // namespace TableNo

enum class DictFieldType : uint16_t {
    Char = 1,
    Date = 2,
    Memo = 3,  // an Image field when the subtype is kImageSubtype
    Logical = 4,
    Short = 5,  // numeric without decimals
    Numeric = 7,
};

constexpr uint16_t kImageSubtype = 27;

// One field of a table as the program carries it.
struct DictFieldDef {
    uint16_t number = 0;     // 0 in the stored rows; working copies number the rows from 0
    const char* entry = "";  // "NAME" or "NAME/Description", at most 32 characters
    DictFieldType type = DictFieldType::Char;
    uint16_t subtype = 0;
    uint16_t length = 1;  // characters for Char, digits for the numerics, 1 otherwise
    uint16_t decimals = 0;

    // The entry before "/" (the whole entry when there is none).
    QString name() const;
    // The entry after "/" (the whole entry when there is none).
    QString description() const;
    bool isImage() const { return type == DictFieldType::Memo && subtype == kImageSubtype; }
};

// One index tag in creation order. Key texts are kept exactly as written, blanks included.
struct DictTagDef {
    const char* name = "";
    const char* key = "";
    bool descending = false;
};

// The data module's component of a table and how its shared component is opened.
struct PracticeTableInfo {
    int number = 0;
    const char* component = "";    // Firm, Employee, ...
    const char* description = "";  // for messages
    const char* rebuildName = "";  // for the rebuild window's list
    const char* sharedIndex = "";  // empty: no index
    const char* sharedFilter = "";
};

// Table n (1 to 26); nullptr for any other number.
const PracticeTableInfo* TableInfo(int table);
// The 26 descriptions in table order (table n at index n - 1).
QStringList FileDescriptions();
QString FileDescription(int table);
QString RebuildListName(int table);

// The file name of table n of a practice: prefix + two digits + ".dbf" (DATA04.dbf).
QString TableFileName(const QString& dataPrefix, int table);

// The stored rows of table n (19 and 20 give those of 11 and 12); empty for any other number.
std::span<const DictFieldDef> StoredTableFieldDefs(int table);
// Working copy of the rows of table n, numbered from 0.
std::vector<DictFieldDef> GetTableFieldDefs(int table);

// Tags in creation order, duplicates kept (table 19 and 20 as 11 and 12).
std::span<const DictTagDef> TableTags(int table);
// The tags an index ends up with: where a name occurs twice the later tag replaces the earlier.
std::vector<DictTagDef> EffectiveTableTags(int table);

// Type text of one row for the table engine's field list ("Char,40", "Date", "Numeric,4,0").
QString FieldTypeText(const DictFieldDef& def);
// The field list a table is created from: "NAME,Char,40;DATE,Date;TAX_RATE,Numeric,10,5;".
QString TableFieldList(int table);

// Field names and display descriptions by table and dictionary position, for the field pickers.
class FieldNameStore {
public:
    static constexpr int kSlots = 200;
    static constexpr int kSlotChars = 30;

    // Empty outside 1..26 and 0..199 and for slots never written.
    QString name(int table, int slot) const;
    QString description(int table, int slot) const;
    // Each text is cut to kSlotChars.
    void set(int table, int slot, const QString& name, const QString& description);

private:
    using Slots = std::array<QString, kSlots>;
    std::array<Slots, TableNo::Count> m_names;
    std::array<Slots, TableNo::Count> m_descriptions;
};

// The program's one store, filled by LoadFieldNames.
FieldNameStore& FieldDictionary();
void LoadFieldNames();

}  // namespace tolvenix
