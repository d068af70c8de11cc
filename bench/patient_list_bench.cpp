// The patient list over practices of different sizes: opening it, finding as the user types,
// going to the last row (Ctrl+End) and paging up from there, each timed on the offscreen
// platform. The times should not grow with the practice: the grid reads only the rows around
// the ones it shows.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "patients/find/list_find.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix;

namespace {

double seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool createTable(const std::string& path, int table, long rows) {
    auto fields = db::parseFieldList(TableFieldList(table).toStdString());
    if (!fields || !db::createTable(path, *fields)) return false;
    auto opened = db::Cursor::open(path, db::AccessMode::Exclusive);
    if (!opened) return false;
    db::Cursor& c = **opened;
    char code[24], last[24];
    for (long r = 0; r < rows; ++r) {
        std::snprintf(code, sizeof code, "P%06ld", r);
        std::snprintf(last, sizeof last, "NAME%05ld", (r * 7919) % 100000);
        if (!c.append() || !c.setString("CODE", code) || !c.setString("LASTNAME", last) ||
            !c.setString("FIRSTNAME", "Pat") || !c.setString("CLIENTTYPE", "S") ||
            !c.setString("CLIENT", code) || !c.post())
            return false;
    }
    for (const DictTagDef& tag : EffectiveTableTags(table))
        if (!c.table().addIndexTag(tag.name, tag.key, tag.descending)) return false;
    return true;
}

void run(long rows, const std::string& dir) {
    const std::string patients = dir + "/PATIENT" + std::to_string(rows) + ".dbf";
    const std::string contacts = dir + "/CONTACT" + std::to_string(rows) + ".dbf";
    if (!createTable(patients, TableNo::Patient, rows) ||
        !createTable(contacts, TableNo::Contact, 0)) {
        std::fprintf(stderr, "could not create the tables\n");
        return;
    }
    TFileForm files;
    files.setTableFile(TableNo::Patient, QString::fromStdString(patients));
    files.setTableFile(TableNo::Contact, QString::fromStdString(contacts));
    ui::TPatientList list(files, nullptr);
    list.resize(900, 480);
    const double open = seconds([&] { list.show(); });
    const double code = seconds([&] { list.findEdit()->setText("P0" + QString::number(rows - 5)); });
    const double sort = seconds([&] { list.sortBox()->setCurrentIndex(int(PatientListSort::Name)); });
    const double name = seconds([&] { list.findEdit()->setText("name5"); });
    const double back = seconds([&] { list.findEdit()->clear(); });
    // A "Last, First" look-up near the end of the name order, then cleared.
    list.findEdit()->setText("name99999, pat");
    const double backFirst = seconds([&] { list.findEdit()->clear(); });
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(list.grid(), &event);
    };
    list.grid()->setFocus();
    const double end = seconds([&] { press(Qt::Key_End, Qt::ControlModifier); });
    const QString last = list.model()->index(list.model()->currentRow(), 0).data().toString();
    const double pages = seconds([&] {
        for (int page = 0; page < 10; ++page) press(Qt::Key_PageUp, Qt::NoModifier);
    });
    std::printf("%7ld patients: open %.3f s, code find %.3f s, name sort %.3f s, name find "
                "%.3f s, clear %.3f s, clear after a first name %.3f s, to the end %.3f s (%s), ten pages up %.3f s; %lld rows "
                "read\n",
                rows, open, code, sort, name, back, backFirst, end, qPrintable(last.trimmed()), pages,
                list.model()->rowsRead());
    list.reject();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string dir = std::filesystem::temp_directory_path() /
                            ("tolvenix_patient_list_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const long large = argc > 1 ? std::atol(argv[1]) : 100000;
    for (long rows : {200L, large}) run(rows, dir);
    std::filesystem::remove_all(dir);
    return 0;
}
