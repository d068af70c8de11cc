// libFuzzer target for Import Data: any bytes imported into any table the Import window offers,
// read through its header line or through the table's conversion map, must add rows or stop
// with a message, never crash, and leave the table's index sound. A small practice is made once
// per process; each run starts from its files as made.
//
// Input: a first byte choosing the table (bits 0-3), the name of the file (bits 4-5: the address
// file's map follows its name), the fee adjustment's update of matching fee rows (bit 6) and
// whether a conversion map comes with the file (bit 7); with a map, the map's text up to the
// first NUL byte; then the import file.
#include <QDir>
#include <QString>
#include <cstdint>
#include <cstring>
#include <array>
#include <filesystem>
#include <map>

#include "backup/exchange/conversion_map.h"
#include "backup/exchange/import_file.h"
#include "backup/exchange/report_tables.h"
#include "core/data/paths.h"
#include "fuzz_practice.h"

using namespace tolvenix;
using tolvenix::fuzz::Check;
namespace fs = std::filesystem;

namespace {

const fs::path& Pristine() {
    static const fs::path folder = fs::path(fuzz::ScratchDir("import_fuzz")) / "pristine";
    return folder;
}
const fs::path& Data() {
    static const fs::path folder = fs::path(fuzz::ScratchDir("import_fuzz")) / "data";
    return folder;
}

// The state of one table's files (name, size and time of each), to see whether a run wrote it.
using FileStates = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

FileStates StateOf(int table) {
    FileStates states;
    const std::string stem = fs::path(fuzz::PracticeTablePath(Data().string(), table)).stem().string();
    for (const fs::directory_entry& entry : fs::directory_iterator(Data()))
        if (entry.path().stem() == stem)
            states[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    return states;
}

// The practice's tables made once, each copied into the data folder again only after a run
// wrote to it (opening every table for every input would cost more than the import).
class Practice {
public:
    Practice() {
        fs::create_directories(Pristine());
        fs::create_directories(Data());
        for (int table = 1; table <= TableNo::Count; ++table)
            fuzz::CreatePracticeTable(Pristine().string(), table,
                                      table == TableNo::Patient ? fuzz::SamplePatients()
                                                                : std::vector<fuzz::Row>{});
        SetDataPrefix(QStringLiteral("FUZZ"));
        SetDataDir(QString::fromStdString(Data().string()));
        for (int table = 1; table <= TableNo::Count; ++table) renew(table);
    }

    // The practice as it was made, open as the data module opens it.
    TFileForm& fresh() {
        for (int table = 1; table <= TableNo::Count; ++table) {
            if (StateOf(table) != m_states[size_t(table)]) renew(table);
            Check(m_files.table(table)->first().ok());
        }
        return m_files;
    }

private:
    void renew(int table) {
        m_files.closeTable(table);
        const std::string stem = fs::path(fuzz::PracticeTablePath(Data().string(), table)).stem().string();
        for (const auto& [name, state] : StateOf(table)) fs::remove(Data() / name);
        for (const fs::directory_entry& entry : fs::directory_iterator(Pristine()))
            if (entry.path().stem() == stem) fs::copy_file(entry.path(), Data() / entry.path().filename());
        m_files.setTableFile(table, QString::fromStdString(fuzz::PracticeTablePath(Data().string(), table)));
        Check(m_files.openTable(table).ok());
        m_states[size_t(table)] = StateOf(table);
    }

    TFileForm m_files;
    std::array<FileStates, TableNo::Count + 1> m_states;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const QStringList kNames = ExchangeFileNames();
    static const char* const kFileNames[] = {"IMPORT.TXT", "IN31.TXT", "IN05.TXT", "IN03.TXT"};
    static Practice* practice = new Practice;
    TFileForm& files = practice->fresh();
    const uint8_t choice = data[0];
    const int table = FindReportTable(kNames[(choice & 0x0F) % kNames.size()]);
    const QString fileName = QLatin1String(kFileNames[(choice >> 4) & 0x03]);
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;
    if (choice & 0x80) {
        const void* end = std::memchr(text, 0, length);
        const size_t mapLength = end ? size_t(static_cast<const char*>(end) - text) : length;
        const QString map = ConversionMapName(table, fileName);
        if (!map.isEmpty()) fuzz::WriteBytes((Data() / map.toStdString()).string(), text, mapLength);
        text += mapLength;
        length -= mapLength;
        if (length > 0) {
            ++text;
            --length;
        }
    }
    fuzz::WriteBytes((Data() / fileName.toStdString()).string(), text, length);

    ImportRequest request;
    request.table = table;
    request.importName = fileName;
    request.updateMatchedFeeRows = table == TableNo::FeeDetail && (choice & 0x40);
    db::Cursor& target = *files.table(table);
    (void)ImportFile(files, target, request);
    Check(target.state() == db::CursorState::Browse);
    Check(target.table().checkIndex().ok());
    return 0;
}
