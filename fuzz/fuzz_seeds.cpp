// Writes the seed corpora of the fuzz targets with the program's own code: the stock templates,
// small tables and their compound indexes, backup archives and the exports of every table the
// Import window offers (with and without a conversion map).
//   fuzz_seeds <source dir> <corpus dir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <filesystem>

#include "backup/archive/archive_stream.h"
#include "backup/archive/ubackpro.h"
#include "backup/exchange/conversion_map.h"
#include "backup/exchange/export_file.h"
#include "backup/exchange/report_tables.h"
#include "fuzz_practice.h"
#include "tolvenix/db/date.h"

using namespace tolvenix;
using fuzz::Check;
namespace fs = std::filesystem;

namespace {

// The corpus folder from the command line; main sets it before any seed is written.
fs::path g_out;

// Writes one seed file to <corpus>/<folder>/<name>, making the folder if needed; each folder is
// one target's corpus, and a file of the same name is overwritten.
void Seed(const char* folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_out / folder);
    fuzz::WriteBytes((g_out / folder / name).string(), bytes.data(), bytes.size());
}

std::string FileBytes(const fs::path& path) {
    // A missing file gives an empty string, e.g. a table that has no memo file.
    return fs::exists(path) ? fuzz::ReadBytes(path.string()) : std::string();
}

// The template of each stock definition that has one: the text after its "[FORMDATA]" line.
void Templates(const fs::path& source) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources/forms")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string text = fuzz::ReadBytes(entry.path().string());
        // The marker only matches with a plain "\n" after it; 11 is the length of "[FORMDATA]\n",
        // so the text kept starts on the line after the marker.
        const size_t tag = text.find("[FORMDATA]\n");
        if (tag == std::string::npos) continue;
        const std::string formData = text.substr(tag + 11);
        // A template with no '[' anywhere after the marker is skipped.
        if (formData.find('[') == std::string::npos) continue;
        Seed("template", entry.path().stem().string(), formData);
    }
}

void Expressions() {
    // Each uses only fields of expression_fuzz's layout (NAME, CODE, AMOUNT, COUNT, BORN, OK); the
    // seeds are named e1 to e9.
    const char* const expressions[] = {
        "UPPER(NAME)+CODE",
        "DTOS(BORN)+STR(AMOUNT,10,2)",
        "IIF(OK, NAME, CODE)",
        "AMOUNT * 2 > 100 .AND. .NOT. OK",
        "SUBSTR(NAME, 2, 3) $ 'ABC' .OR. CODE <> '0'",
        "LEFT(ALLTRIM(NAME), 5) + RIGHT(CODE, 2)",
        "VAL(CODE) + COUNT - LEN(TRIM(NAME))",
        "CTOD('01/02/2020') < BORN .AND. !EMPTY(DTOC(BORN))",
        "TRANSFORM(AMOUNT, '999.99') + SPACE(3) + LOWER(LTRIM(RTRIM(CODE)))",
    };
    int n = 0;
    for (const char* e : expressions) Seed("expression", "e" + std::to_string(++n), e);
}

// A table of every field kind, with its memo file.
std::string SmallTable(const std::string& folder) {
    const std::string path = folder + "/small.dbf";
    auto fields = db::parseFieldList("NAME,Char,10;N,Numeric,8,2;D,Date;L,Logical;M,Memo;");
    Check(fields.ok() && db::createTable(path, *fields).ok());
    auto c = db::Cursor::open(path, db::AccessMode::Exclusive);
    Check(c.ok());
    // Four rows: names "AB" to "DB", N of 0, 1.5, 3 and 4.5, dates 1 to 4 January 2020, L
    // alternating F and T, and memos of 40, 340, 640 and 940 repeated letters 'a' to 'd'.
    for (int i = 0; i < 4; ++i) {
        Check((*c)->append().ok());
        Check((*c)->setString("NAME", std::string(1, char('A' + i)) + "B").ok());
        Check((*c)->setNumber("N", i * 1.5).ok());
        Check((*c)->setDate("D", db::julianDay(2020, 1, 1 + i)).ok());
        Check((*c)->setString("L", i % 2 ? "T" : "F").ok());
        Check((*c)->setMemoText((*c)->fieldIndex("M"),
                                std::string(size_t(40 + 300 * i), char('a' + i)))
                  .ok());
        Check((*c)->post().ok());
    }
    return path;
}

// Builds dbf_fuzz's input: two bytes of little-endian table length, the table, then its .fpt memo;
// a table of 0x0123 bytes starts with 0x23, 0x01.
void TableSeed(const std::string& name, const std::string& dbf) {
    const std::string table = fuzz::ReadBytes(dbf);
    // Two bytes cannot hold a longer table.
    Check(table.size() < 0x10000);
    std::string memo = FileBytes(fs::path(dbf).replace_extension(".fpt"));
    const std::string length{char(table.size() & 0xFF), char(table.size() >> 8)};
    Seed("dbf", name, length + table + memo);
}

void Tables(const std::string& folder) {
    TableSeed("small", SmallTable(folder));
    fuzz::CreatePracticeTable(folder, TableNo::Patient, fuzz::SamplePatients());
    TableSeed("patient", fuzz::PracticeTablePath(folder, TableNo::Patient));
}

// The table cdx_fuzz opens its inputs with, in the same layout, with tags of each key kind.
void Indexes(const std::string& folder) {
    // A 5-row and a 400-row table; names are a letter cycling every 26 rows plus the row number
    // (row 26 gives "A26"), and the dates are consecutive days.
    for (int rows : {5, 400}) {
        const std::string dbf = folder + "/t" + std::to_string(rows) + ".dbf";
        auto fields = db::parseFieldList("NAME,Char,10;N,Numeric,8,2;D,Date;");
        Check(fields.ok() && db::createTable(dbf, *fields).ok());
        auto c = db::Cursor::open(dbf, db::AccessMode::Exclusive);
        Check(c.ok());
        for (int i = 0; i < rows; ++i) {
            Check((*c)->append().ok());
            Check((*c)->setString("NAME", std::string(1, char('A' + i % 26)) + std::to_string(i))
                      .ok());
            Check((*c)->setNumber("N", i).ok());
            Check((*c)->setDate("D", db::julianDay(2020, 1, 1) + i).ok());
            Check((*c)->post().ok());
        }
        db::Table& t = (*c)->table();
        // One tag each on text, number and date (the date tag descending), plus a compound
        // expression key.
        Check(t.addIndexTag("NAME", "NAME", false).ok() && t.addIndexTag("N", "N", false).ok() &&
              t.addIndexTag("D", "D", true).ok() &&
              t.addIndexTag("UP", "UPPER(NAME)+DTOS(D)", false).ok());
        // The cursor is released before the .cdx bytes are read.
        c->reset();
        Seed("cdx", "rows" + std::to_string(rows), fuzz::ReadBytes(folder + "/t" + std::to_string(rows) + ".cdx"));
    }
}

void Archives(const std::string& folder) {
    const QString data = QString::fromStdString(folder + "/data");
    fs::create_directories(data.toStdString());
    SmallTable(data.toStdString());
    // A plain file beside the table and its memo, so the archive holds files of more than one
    // kind.
    fuzz::WriteBytes(data.toStdString() + "/NOTE.TXT", "a note\r\n", 8);
    const struct {
        const char* name;
        archive::TCompressData mode;
    } kinds[] = {{"stored", archive::TCompressData::CDM_NoCompression},
                 {"quick", archive::TCompressData::CDM_QuickCompression},
                 {"max", archive::TCompressData::CDM_MaxCompression}};
    for (const auto& kind : kinds) {
        const QString destination = QString::fromStdString(folder + "/backup_" + kind.name);
        fs::create_directories(destination.toStdString());
        archive::TUBackPro run;
        run.BackupDestination = destination;
        run.IncludeNames = {data + "/*.*"};
        run.CompressData = kind.mode;
        run.KeepArchiveFlags = true;
        // Each of the three compression modes must back up successfully, or the seed maker aborts.
        Check(run.Backup() == archive::kArchiveOk);
        // The same first-volume path archive_fuzz writes each input to.
        const QString volume = archive::ArchiveStream::volumePath(destination, run.ArchiveBaseName, true, 1);
        Seed("archive", kind.name, fuzz::ReadBytes(volume.toStdString()));
    }
}

// Two rows typed into every field an export holds.
void FillRows(db::Cursor& c) {
    // Row 1 and row 2: text fields get "A1"/"A2", dates "2/1/2026"/"2/2/2026", logicals "T"/"F",
    // and any other type 2.5 or 5; a field that refuses its text is left as is, but each row must
    // post.
    for (int row = 1; row <= 2; ++row) {
        Check(c.append().ok());
        for (int f = 0; f < c.fieldCount(); ++f) {
            const db::FieldDef& field = c.fieldDef(f);
            if (!IsExportedField(field)) continue;
            QString text = QStringLiteral("A%1").arg(row);
            if (field.type == db::FieldType::Date) text = QStringLiteral("2/%1/2026").arg(row);
            else if (field.type == db::FieldType::Logical) text = row == 1 ? "T" : "F";
            else if (field.type != db::FieldType::Char) text = QString::number(row * 2.5);
            (void)setFieldFromText(c, f, text);
        }
        Check(c.post().ok());
    }
}

void Exports(const std::string& folder) {
    const QStringList names = ExchangeFileNames();
    const std::string tables = folder + "/exports";
    fs::create_directories(tables);
    for (int i = 0; i < names.size(); ++i) {
        const int table = FindReportTable(names[i]);
        const std::string path = fuzz::PracticeTablePath(tables, table);
        // A table is made only if its file is not there yet, so one already made is reused as it
        // stands; the patient table gets the sample patients and every other table gets two filled
        // rows.
        if (!fs::exists(path)) {
            fuzz::CreatePracticeTable(tables, table,
                                      table == TableNo::Patient ? fuzz::SamplePatients() : std::vector<fuzz::Row>{});
            if (table != TableNo::Patient) {
                auto c = db::Cursor::open(path, db::AccessMode::Exclusive);
                Check(c.ok());
                FillRows(**c);
            }
        }
        auto c = db::Cursor::open(path, db::AccessMode::ReadOnly);
        Check(c.ok());
        const QString file = QString::fromStdString(folder + "/export.txt");
        Check(ExportFile(**c, file).ok());
        const std::string exported = fuzz::ReadBytes(file.toStdString());
        const std::string name = names[i].toLower().replace(' ', '_').toStdString();
        // The first byte is import_fuzz's choice byte: the index i in bits 0-3 picks this name,
        // bits 4-5 clear pick "IMPORT.TXT", and bit 7 clear means no map follows.
        Seed("import", name, char(i) + exported);

        // The same rows in a foreign layout: no header line, the columns named by the map.
        const uint8_t nameBits = table == TableNo::Contact ? 0x10 : 0x00;  // "IN31.TXT"
        if (ConversionMapName(table, nameBits ? "IN31.TXT" : "IMPORT.TXT").isEmpty()) continue;
        // The header line runs up to the first CRLF; each of its comma-separated columns becomes
        // one map line padded to 12 characters, e.g. "CODE" followed by eight spaces.
        const size_t headerEnd = exported.find("\r\n");
        std::string map;
        for (const QString& column : QString::fromStdString(exported.substr(0, headerEnd)).split(','))
            map += column.leftJustified(12, ' ').toStdString() + "\r\n";
        // Bit 7 marks a map, which runs up to the NUL byte; the rows after the header line follow,
        // with no header of their own.
        Seed("import", name + "_map", char(0x80 | nameBits | i) + map + '\0' + exported.substr(headerEnd + 2));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly two arguments are needed; anything else prints the usage and exits with 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <source dir> <corpus dir>\n");
        return 2;
    }
    g_out = argv[2];
    // All tables and archives are built in this process's scratch folder, which is removed at
    // exit.
    const std::string& scratch = fuzz::ScratchDir("fuzz_seeds");
    Templates(argv[1]);
    Expressions();
    Tables(scratch);
    Indexes(scratch);
    Archives(scratch);
    Exports(scratch);
    return 0;
}
