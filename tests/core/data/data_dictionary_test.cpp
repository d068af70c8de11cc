/*
 * Checks the data dictionary's description of every practice table against fixed expectations and
 * rules. It covers the field count and order, the first and last entries, and name, width and type
 * rules. It also covers the type texts and field list texts, the index tags and their key
 * expressions, table names, and the field-name store used by the picker. The tables are numbered 1
 * to TableNo::Count. Numbers outside that range (0, 27) are expected to give empty results. Both
 * StoredTableFieldDefs and GetTableFieldDefs are read: the stored rows carry number 0, while
 * GetTableFieldDefs numbers its rows by position.
 */
#include "core/data/data_dictionary.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <cstring>

using namespace tolvenix;

namespace {

// The expected shape of one table: its field count and the entry texts of its first and last
// fields.
struct TableShape {
    int table;
    int fields;
    const char* first;
    const char* last;
};

// An entry is "NAME/Description" for tables that store descriptions and a bare name for those that
// don't (ScheduleLock, ReportHeader and the rest in StoresDescriptions).
const TableShape kShapes[] = {
    {TableNo::Firm, 149, "NAME/Name", "PICTURE/Picture"},
    {TableNo::Employee, 53, "EMPLOYEE/Employee Code", "PILOT_STAT/Palm Status"},
    {TableNo::InsuranceID, 5, "FILE_ID/File ID", "SIG_CERT/Signature On File"},
    {TableNo::Patient, 149, "CODE/Code", "PICTURE/Picture"},
    {TableNo::FeeSchedule, 2, "FEE_CODE/Fee Schedule", "DESC/Description"},
    {TableNo::FeeDetail, 13, "BILL_CODE/Billing Code", "SAVE_WO/Save Write-Off"},
    {TableNo::Appt, 36, "EMPLOYEE/Employee Code", "PILOT_STAT/Palm Status"},
    {TableNo::ScheduleLock, 3, "REPEAT", "DATE"},
    {TableNo::Task, 23, "TASK/Task Description", "NOTES/Notes"},
    {TableNo::Code, 55, "CODE/Code", "NOTES/Notes"},
    {TableNo::Invoice, 124, "INVOICE/Billing", "NOTES/Notes"},
    {TableNo::Tran, 46, "ITEM/Item", "NOTES/Notes"},
    {TableNo::ReportHeader, 92, "CODE", "FORMDATA"},
    {TableNo::ReportColumn, 18, "CODE", "WIDTH"},
    {TableNo::CustomFields, 7, "FILE", "PICKLIST"},
    {TableNo::Contact, 56, "TYPE/Contact Type", "PILOT_STAT/Palm Status"},
    {TableNo::Recall, 10, "DESC/Recall Description", "NOTES/Notes"},
    {TableNo::PilotMemos, 13, "TYPE", "PILOT_STAT"},
    {TableNo::Estimate, 124, "INVOICE/Billing", "NOTES/Notes"},
    {TableNo::EstimateDetail, 46, "ITEM/Item", "NOTES/Notes"},
    {TableNo::Images, 6, "PATIENT/Patient Code", "NOTES/Notes"},
    {TableNo::BillHistory, 7, "INVOICE/Billing", "NOTES/Notes"},
    {TableNo::Lookup, 4, "TYPE/Lookup Type", "DESC2/Description 2"},
    {TableNo::Mail, 6, "DATE/Date", "MESSAGE/Message"},
    {TableNo::MultiUserLocks, 2, "ID", "DESC"},
    {TableNo::Audit, 17, "AUDIT_USER/User", "EXTENDED/Extended"},
};

// Bytes a field takes in a FoxPro record once created.
int CreatedWidth(const DictFieldDef& def) {
    // Short and Numeric fields declared with a length below 2 are created 4 and 10 bytes wide. For
    // example, Firm's LABEL_COL, a short of length 1, is created as Numeric 4,0 in FieldTypeTexts.
    switch (def.type) {
        case DictFieldType::Char:
            return def.length;
        case DictFieldType::Date:
            return 8;
        case DictFieldType::Memo:
            return 10;
        case DictFieldType::Logical:
            return 1;
        case DictFieldType::Short:
            return def.length < 2 ? 4 : def.length;
        case DictFieldType::Numeric:
            return def.length < 2 ? 10 : def.length;
    }
    // Reached only for a type value outside the enumerators listed above.
    return 0;
}

// The six tables whose entries hold a bare field name with no "/Description" part.
bool StoresDescriptions(int table) {
    static const QSet<int> without = {TableNo::ScheduleLock, TableNo::ReportHeader,
                                      TableNo::ReportColumn, TableNo::CustomFields,
                                      TableNo::PilotMemos,   TableNo::MultiUserLocks};
    return !without.contains(table);
}

// The type text of the named field, or an empty string when the table has no field of that name.
QString FieldOf(int table, const QString& name) {
    for (const auto& def : StoredTableFieldDefs(table))
        if (def.name() == name) return FieldTypeText(def);
    return {};
}

}  // namespace

TEST(DataDictionary, EveryTableHasItsFieldsInOrder) {
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(shape.table);
        auto rows = GetTableFieldDefs(shape.table);
        ASSERT_EQ(rows.size(), static_cast<size_t>(shape.fields));
        EXPECT_STREQ(rows.front().entry, shape.first);
        EXPECT_STREQ(rows.back().entry, shape.last);
        // GetTableFieldDefs numbers its rows 0, 1, 2 and so on, in order.
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, i);
    }
    EXPECT_TRUE(GetTableFieldDefs(0).empty());
    EXPECT_TRUE(GetTableFieldDefs(27).empty());
    EXPECT_TRUE(TableTags(27).empty());
}

TEST(DataDictionary, RowsAreWellFormed) {
    // A FoxPro field name: a capital letter followed by up to nine capitals, digits or
    // underscores.
    static const QRegularExpression fieldName(QStringLiteral("^[A-Z][A-Z0-9_]{0,9}$"));
    for (int table = 1; table <= TableNo::Count; ++table) {
        SCOPED_TRACE(table);
        QSet<QString> names;
        // Adds up the created widths; a record must fit in 4000 bytes.
        int recordLength = 1;  // the delete flag
        for (const auto& def : StoredTableFieldDefs(table)) {
            SCOPED_TRACE(def.entry);
            EXPECT_LE(std::strlen(def.entry), 32u);
            // The stored definitions carry no position; only GetTableFieldDefs numbers its rows.
            EXPECT_EQ(def.number, 0);
            EXPECT_TRUE(fieldName.match(def.name()).hasMatch());
            EXPECT_FALSE(names.contains(def.name()));
            names.insert(def.name());
            // A '/' appears in every entry of a table that stores descriptions and in no entry of
            // one that doesn't.
            EXPECT_EQ(std::strchr(def.entry, '/') != nullptr, StoresDescriptions(table));
            if (def.type == DictFieldType::Memo) {
                // A memo field is either a plain memo (subtype 0) or an image.
                EXPECT_TRUE(def.subtype == 0 || def.isImage());
            }
            // Only numeric fields may have decimals, and a numeric field declares at least two
            // digits.
            if (def.type != DictFieldType::Numeric) {
                EXPECT_EQ(def.decimals, 0);
            } else {
                EXPECT_GE(def.length, 2);
            }
            recordLength += CreatedWidth(def);
        }
        // The field count stays under 255 and fits in the store's slots for one table.
        EXPECT_LT(names.size(), 255);
        EXPECT_LE(names.size(), FieldNameStore::kSlots);
        EXPECT_LE(recordLength, 4000);
    }
}

TEST(DataDictionary, EstimatesShareTheBillLayouts) {
    // The two tables must point at the very same field and tag arrays, not just copies with equal
    // contents.
    auto same = [](int a, int b) {
        auto x = StoredTableFieldDefs(a), y = StoredTableFieldDefs(b);
        auto tx = TableTags(a), ty = TableTags(b);
        return x.data() == y.data() && x.size() == y.size() && tx.data() == ty.data() &&
               tx.size() == ty.size();
    };
    EXPECT_TRUE(same(TableNo::Estimate, TableNo::Invoice));
    EXPECT_TRUE(same(TableNo::EstimateDetail, TableNo::Tran));
    EXPECT_EQ(TableFieldList(TableNo::Estimate), TableFieldList(TableNo::Invoice));
}

// Each case names one field and the type text FieldTypeText gives for it: "Char,len",
// "Numeric,len,dec", or the bare type for Logical, Memo, Date and Image.
TEST(DataDictionary, FieldTypeTexts) {
    struct Case {
        int table;
        const char* field;
        const char* text;
    } cases[] = {
        {TableNo::Firm, "NAME", "Char,40"},
        {TableNo::Firm, "VERSION", "Numeric,5,0"},
        {TableNo::Firm, "LABEL_COL", "Numeric,4,0"},  // short of length 1 gets 4 digits
        {TableNo::Firm, "LIST0", "Numeric,2,0"},      // length 2 stays
        {TableNo::Firm, "LABEL_LM", "Numeric,7,3"},
        {TableNo::Firm, "TAX_RATE", "Numeric,10,5"},
        {TableNo::Firm, "LABEL_STYL", "Numeric,10,0"},
        {TableNo::Firm, "LABEL_BAT", "Logical"},
        {TableNo::Firm, "HD_TEXT", "Memo"},
        {TableNo::Firm, "PICTURE", "Image"},
        {TableNo::Employee, "BIRTHDATE", "Date"},
        {TableNo::Employee, "APPT_ID", "Numeric,4,0"},
        {TableNo::Employee, "ADMIN", "Char,200"},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldOf(c.table, c.field), c.text) << c.field;
}

// Every field in the list ends in ';', so Firm's 149 fields give 149 semicolons.
TEST(DataDictionary, FieldListText) {
    QString firm = TableFieldList(TableNo::Firm);
    EXPECT_TRUE(firm.startsWith("NAME,Char,40;ADDRESS1,Char,40;ADDRESS2,Char,40;CITY,Char,20;"));
    EXPECT_TRUE(firm.contains(";BILL_MIN,Numeric,6,3;TAX_RATE,Numeric,10,5;OPTIONS,Char,80;"));
    EXPECT_TRUE(firm.endsWith(";LOG_OFF,Numeric,3,0;PICTURE,Image;"));
    EXPECT_EQ(firm.count(';'), 149);
    EXPECT_EQ(TableFieldList(TableNo::MultiUserLocks), "ID,Numeric,2,0;DESC,Char,10;");
    EXPECT_EQ(TableFieldList(0), QString());
}

// Each case gives a table's tag count and the name and key expression of its first tag, in the
// order the tags are created.
TEST(DataDictionary, TagsInCreationOrder) {
    struct Case {
        int table;
        size_t tags;
        const char* firstName;
        const char* firstKey;
    } cases[] = {
        {TableNo::Firm, 0, nullptr, nullptr},
        {TableNo::Employee, 4, "EMPLOYEE", "EMPLOYEE"},
        {TableNo::InsuranceID, 1, "KEY", "FILE_ID + SUBSTR(PROV_CODE+SPACE(10),1,10) + INS_CODE"},
        {TableNo::Patient, 20, "CODE", "CODE"},
        {TableNo::Appt, 5, "MASTER", "STR(REPEAT)+EMPLOYEE+DTOS(DATE)+STR(TIME,4)"},
        {TableNo::Task, 9, "DONE-CLNT", "DONE+CLIENT+DTOS(DATE)+PRT_KEY"},
        {TableNo::Code, 6, "CODE", "CODE"},
        {TableNo::Invoice, 17, "INVOICE", "INVOICE"},
        {TableNo::Tran, 11, "DATE", "DTOS(DATE)+CLIENT"},
        {TableNo::Contact, 9, "CODE", "CODE"},
        {TableNo::Estimate, 17, "INVOICE", "INVOICE"},
        {TableNo::Images, 1, "KEY", "SUBSTR(PATIENT+SPACE(10),1,10) + STR(SEQUENCE,10)"},
        {TableNo::MultiUserLocks, 0, nullptr, nullptr},
        {TableNo::Audit, 2, "EMPLOYEE", "SUBSTR(AUDIT_USER+SPACE(10),1,10) + STR(AUDIT_SEQ,10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto tags = TableTags(c.table);
        ASSERT_EQ(tags.size(), c.tags);
        // A table with no tags has no first tag to check.
        if (c.tags == 0) continue;
        EXPECT_STREQ(tags[0].name, c.firstName);
        EXPECT_STREQ(tags[0].key, c.firstKey);
    }
    // Only the bills' PATIENT1 runs backwards.
    for (int table = 1; table <= TableNo::Count; ++table)
        for (const auto& tag : TableTags(table))
            EXPECT_EQ(tag.descending, std::strcmp(tag.name, "PATIENT1") == 0) << table;
}

// Patient declares ZIP and REFERRAL twice each. The effective list keeps one of each, for two
// fewer tags, and REFERRAL keeps the definition keyed on REF_TYPE+REF_CODE.
TEST(DataDictionary, PatientEffectiveTagsKeepTheLaterDefinition) {
    auto all = TableTags(TableNo::Patient);
    auto effective = EffectiveTableTags(TableNo::Patient);
    EXPECT_EQ(effective.size(), all.size() - 2);
    int zips = 0, referrals = 0;
    for (const auto& tag : effective) {
        if (std::strcmp(tag.name, "ZIP") == 0) ++zips;
        if (std::strcmp(tag.name, "REFERRAL") == 0) {
            ++referrals;
            EXPECT_STREQ(tag.key, "REF_TYPE+REF_CODE");
        }
    }
    EXPECT_EQ(zips, 1);
    EXPECT_EQ(referrals, 1);
    // Tables without repeated names are unchanged.
    EXPECT_EQ(EffectiveTableTags(TableNo::Invoice).size(), TableTags(TableNo::Invoice).size());
}

// Every word in a tag's key expression that is followed by '(' must be one of the five known
// functions, and every other word must be a field of the same table. For example,
// "DTOS(DATE)+CLIENT" gives the call DTOS and the fields DATE and CLIENT.
TEST(DataDictionary, KeyExpressionsNameOnlyFieldsOfTheirTable) {
    static const QSet<QString> functions = {"UPPER", "SUBSTR", "SPACE", "STR", "DTOS"};
    // Group 1 is the word and group 2 an opening parenthesis right after it. Numbers such as the
    // 10 in SPACE(10) start with a digit and are not matched.
    static const QRegularExpression word(QStringLiteral("([A-Z_][A-Z0-9_]*)\\s*(\\()?"));
    for (int table = 1; table <= TableNo::Count; ++table) {
        QSet<QString> fields;
        for (const auto& def : StoredTableFieldDefs(table)) fields.insert(def.name());
        for (const auto& tag : TableTags(table)) {
            SCOPED_TRACE(QString("%1 %2").arg(table).arg(tag.name).toStdString());
            auto it = word.globalMatch(QString::fromLatin1(tag.key));
            int names = 0;
            while (it.hasNext()) {
                auto m = it.next();
                bool call = !m.captured(2).isEmpty();
                if (call) {
                    EXPECT_TRUE(functions.contains(m.captured(1))) << m.captured(1).toStdString();
                } else {
                    EXPECT_TRUE(fields.contains(m.captured(1))) << m.captured(1).toStdString();
                }
                names += call ? 0 : 1;
            }
            // A key must name at least one field, not only functions.
            EXPECT_GT(names, 0);
        }
    }
}

// There are 26 file descriptions, one per table in order. RebuildListName can differ from
// FileDescription, as "Patient Images" does from "Images".
TEST(DataDictionary, TableNamesAndSharedComponents) {
    QStringList descriptions = FileDescriptions();
    ASSERT_EQ(descriptions.size(), 26);
    EXPECT_EQ(descriptions.first(), "Practice Information");
    EXPECT_EQ(descriptions[2], "Provider ID's");
    EXPECT_EQ(descriptions.last(), "Audit");
    EXPECT_EQ(RebuildListName(TableNo::InsuranceID), "Provider ID");
    EXPECT_EQ(RebuildListName(TableNo::Images), "Patient Images");
    EXPECT_EQ(RebuildListName(TableNo::Patient), "Patients");
    EXPECT_EQ(FileDescription(TableNo::Images), "Images");
    EXPECT_EQ(FileDescription(27), QString());
    EXPECT_EQ(TableInfo(0), nullptr);

    const PracticeTableInfo* patient = TableInfo(TableNo::Patient);
    ASSERT_NE(patient, nullptr);
    EXPECT_STREQ(patient->component, "Patient");
    EXPECT_STREQ(patient->sharedIndex, "CODE");
    EXPECT_STREQ(patient->sharedFilter, "CODE <> '0'");
    EXPECT_STREQ(TableInfo(TableNo::Employee)->sharedFilter, "PILOT_STAT <> 2");
    EXPECT_STREQ(TableInfo(TableNo::Firm)->sharedIndex, "");

    // Every shared index is a tag of its table.
    for (int table = 1; table <= TableNo::Count; ++table) {
        const char* index = TableInfo(table)->sharedIndex;
        EXPECT_EQ(TableInfo(table)->number, table);
        // A table with no shared index, such as Firm, has an empty string instead.
        if (*index == '\0') continue;
        bool found = false;
        for (const auto& tag : TableTags(table)) found |= std::strcmp(tag.name, index) == 0;
        EXPECT_TRUE(found) << table << " " << index;
    }

    // The file name is the prefix, the table number in two digits and ".dbf": Patient is 4, so
    // "DATA04.dbf".
    EXPECT_EQ(TableFileName("DATA", TableNo::Patient), "DATA04.dbf");
    EXPECT_EQ(TableFileName("DEMO", TableNo::Audit), "DEMO26.dbf");
}

// LoadFieldNames fills the global store read through FieldDictionary, one slot per field in order.
// Firm's 149 fields fill slots 0 to 148, so slot 149 is empty.
TEST(DataDictionary, LoadFieldNamesFillsThePickerSlots) {
    LoadFieldNames();
    const FieldNameStore& store = FieldDictionary();
    EXPECT_EQ(store.name(TableNo::Firm, 0), "NAME");
    EXPECT_EQ(store.description(TableNo::Firm, 0), "Name");
    EXPECT_EQ(store.description(TableNo::Firm, 30), "Multi-Billing Windows");
    EXPECT_EQ(store.name(TableNo::Firm, 148), "PICTURE");
    EXPECT_EQ(store.name(TableNo::Firm, 149), QString());
    // Tables without descriptions show the names themselves.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(store.name(TableNo::ScheduleLock, slot).isEmpty());
        EXPECT_EQ(store.description(TableNo::ScheduleLock, slot),
                  store.name(TableNo::ScheduleLock, slot));
    }
    EXPECT_EQ(store.description(TableNo::ScheduleLock, 3), QString());
    EXPECT_EQ(store.name(TableNo::Estimate, 0), "INVOICE");
    // An unknown table and a slot past the end both read as empty.
    EXPECT_EQ(store.description(27, 0), QString());
    EXPECT_EQ(store.name(1, 200), QString());
}

// set keeps at most 30 characters of a name or description: the 40-character name and the
// 35-character description both come back 30 long.
TEST(DataDictionary, FieldNameSlotsHoldThirtyCharacters) {
    FieldNameStore store;
    store.set(1, 0, QString(40, 'N'), QString(35, 'd'));
    EXPECT_EQ(store.name(1, 0).size(), 30);
    EXPECT_EQ(store.description(1, 0).size(), 30);
}
