#pragma once

// Practice tables for the fuzz targets and the seed maker: made from the data dictionary in a
// folder (fields and index tags), with rows typed as a user would type them.

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "core/data/data_dictionary.h"
#include "core/text/field_text.h"
#include "fuzz_support.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::fuzz {

// Field values as typed: text, numbers, dates "m/d/yyyy", logicals "T"/"F".
using Row = std::vector<std::pair<const char*, const char*>>;

inline std::string PracticeTablePath(const std::string& folder, int table) {
    return folder + "/" + TableFileName(QStringLiteral("FUZZ"), table).toStdString();
}

// Creates table n as the dictionary lays it out, with its tags and the rows.
inline void CreatePracticeTable(const std::string& folder, int table,
                                const std::vector<Row>& rows = {}) {
    const std::string path = PracticeTablePath(folder, table);
    auto fields = db::parseFieldList(TableFieldList(table).toStdString());
    Check(fields.ok() && db::createTable(path, *fields).ok());
    auto opened = db::Cursor::open(path, db::AccessMode::Exclusive);
    Check(opened.ok());
    db::Cursor& c = **opened;
    for (const Row& row : rows) {
        Check(c.append().ok());
        for (const auto& [name, text] : row)
            Check(setFieldFromText(c, c.fieldIndex(name), QString::fromUtf8(text)).ok());
        Check(c.post().ok());
    }
    for (const DictTagDef& tag : EffectiveTableTags(table))
        Check(c.table().addIndexTag(tag.name, tag.key, tag.descending).ok());
}

// A few patients of two responsible parties, one with a note.
inline std::vector<Row> SamplePatients() {
    return {
        {{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}, {"CITY", "Boston"},
         {"CLIENT", "G1"}, {"CLIENTTYPE", "P"}, {"BALANCE", "12.5"}, {"BAL_FLAG", "T"},
         {"FIRST_DATE", "2/1/2026"}, {"NOTES", "Prefers morning visits; call the day before."}},
        {{"CODE", "P2"}, {"LASTNAME", "Jones"}, {"FIRSTNAME", "Bob"}, {"CITY", "Salem"},
         {"CLIENT", "G1"}, {"CLIENTTYPE", "P"}, {"BALANCE", "-5"}},
        {{"CODE", "P3"}, {"LASTNAME", "Brown"}, {"CLIENT", "G2"}, {"CLIENTTYPE", "P"}},
    };
}

}  // namespace tolvenix::fuzz
