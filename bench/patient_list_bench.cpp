// The patient list over practices of different sizes (200 patients and a large practice), as a
// user runs it: a patient's code and then a patient's name typed into the find box one key at a
// time, each key sent to the box as the keyboard sends it and timed until the list has answered
// (the find run, the grid's rows read and the window painted: every event the key caused is
// processed before the clock stops). Then opening the list, going to the last row (Ctrl+End) and
// paging up from there. Offscreen platform.
// One line per size and typing, wall-clock and CPU time (every thread) of the keys:
//   KEYS <patients> <code|name> keys=<n> mean_ms=<n> max_ms=<n> mean_cpu_ms=<n> max_cpu_ms=<n>
//        target=16 met=<yes|no> ("<text typed>", ms: <each key's wall/CPU time>)
// met: the mean and the slowest key both under the target, in wall-clock and in CPU time. The
// times should not grow with the practice: the list reads only the rows around the one it
// shows. Each clock starts after a sync.
// Usage: patient_list_bench [PATIENTS]   (the large size, 100,000 when not given)
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "bench_support.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "patients/find/list_find.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix;
using bench::Timing;
using bench::timingOf;

namespace {

constexpr double kTargetMs = 16;

const char* const kSyllables[] = {"AN",  "BER", "CO", "DE",  "EL",  "FI", "GA", "HOL", "IN",
                                  "JO",  "KA",  "LA", "MIL", "NO",  "OR", "PE", "QUI", "RO",
                                  "SON", "TER", "UL", "VAN", "WER", "XO", "YA", "ZIM"};
const char* const kFirst[] = {"Anna", "Ben",   "Carla", "David", "Emma",  "Frank", "Gina", "Hugo",
                              "Iris", "Jonas", "Karen", "Leo",   "Maria", "Nils",  "Olga", "Paul"};

std::string lastName(std::mt19937& rng) {
    std::string s;
    const int n = 2 + int(rng() % 3);
    for (int i = 0; i < n; ++i) s += kSyllables[rng() % 26];
    return s;
}

std::string codeOf(long row) {
    char code[24];
    std::snprintf(code, sizeof code, "P%06ld", row);
    return code;
}

struct Names {
    std::string last, first;
};

// The table with its tags; the name of the row three quarters in, to type.
bool createTable(const std::string& path, int table, long rows, Names* typed) {
    auto fields = db::parseFieldList(TableFieldList(table).toStdString());
    if (!fields || !db::createTable(path, *fields)) return false;
    auto opened = db::Cursor::open(path, db::AccessMode::Exclusive);
    if (!opened) return false;
    db::Cursor& c = **opened;
    std::mt19937 rng(1);
    for (long r = 0; r < rows; ++r) {
        const std::string code = codeOf(r), last = lastName(rng), first = kFirst[rng() % 16];
        if (r == rows * 3 / 4 && typed) *typed = {last, first};
        if (!c.append() || !c.setString("CODE", code) || !c.setString("LASTNAME", last) ||
            !c.setString("FIRSTNAME", first) || !c.setString("CLIENTTYPE", "S") ||
            !c.setString("CLIENT", code) || !c.post())
            return false;
    }
    for (const DictTagDef& tag : EffectiveTableTags(table))
        if (!c.table().addIndexTag(tag.name, tag.key, tag.descending)) return false;
    return true;
}

// Each key processed as the running program processes it: the key event, then every event it
// caused (the grid's repaint among them).
Timing timedKey(QWidget* to, Qt::Key key, const QString& text) {
    return timingOf([&] {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &release);
        QCoreApplication::processEvents();
    });
}

Qt::Key keyOf(QChar c) {
    if (c.isLetter()) return Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
    if (c.isDigit()) return Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
    if (c == QLatin1Char(',')) return Qt::Key_Comma;
    return Qt::Key_Space;
}

// Types `text` into the list's find box from empty, one key at a time, and prints the keys' times.
void typeInto(ui::TPatientList& list, long rows, const char* what, const QString& text) {
    list.findEdit()->clear();
    QCoreApplication::processEvents();
    list.findEdit()->setFocus();
    double wall = 0, cpu = 0, slowest = 0, slowestCpu = 0;
    QString each;
    for (QChar c : text) {
        const Timing t = timedKey(list.findEdit(), keyOf(c), QString(c));
        each += QStringLiteral(" %1/%2").arg(t.wallMs, 0, 'f', 1).arg(t.cpuMs, 0, 'f', 1);
        wall += t.wallMs;
        cpu += t.cpuMs;
        slowest = std::max(slowest, t.wallMs);
        slowestCpu = std::max(slowestCpu, t.cpuMs);
    }
    if (list.findEdit()->text() != text)
        bench::die(QStringLiteral("the find box holds \"%1\", not \"%2\"")
                       .arg(list.findEdit()->text(), text));
    const double keys = double(text.size());
    const bool met = wall / keys < kTargetMs && slowest < kTargetMs && cpu / keys < kTargetMs &&
                     slowestCpu < kTargetMs;
    std::printf("KEYS %ld %s keys=%lld mean_ms=%.2f max_ms=%.2f mean_cpu_ms=%.2f max_cpu_ms=%.2f"
                " target=%.0f met=%s (\"%s\", ms:%s)\n",
                rows, what, static_cast<long long>(text.size()), wall / keys, slowest, cpu / keys,
                slowestCpu, kTargetMs, met ? "yes" : "no", qPrintable(text), qPrintable(each));
    std::fflush(stdout);
}

Timing timedStep(const std::function<void()>& run) {
    return timingOf([&] {
        run();
        QCoreApplication::processEvents();
    });
}

void run(long rows, const std::string& dir) {
    const std::string patients = dir + "/PATIENT" + std::to_string(rows) + ".dbf";
    const std::string contacts = dir + "/CONTACT" + std::to_string(rows) + ".dbf";
    Names typed;
    if (!createTable(patients, TableNo::Patient, rows, &typed) ||
        !createTable(contacts, TableNo::Contact, 0, nullptr))
        bench::die(QStringLiteral("could not create the tables"));
    TFileForm files;
    files.setTableFile(TableNo::Patient, QString::fromStdString(patients));
    files.setTableFile(TableNo::Contact, QString::fromStdString(contacts));
    ui::TPatientList list(files, nullptr);
    list.resize(900, 480);
    const Timing open = timedStep([&] { list.show(); });
    typeInto(list, rows, "code", QString::fromStdString(codeOf(rows * 3 / 4)));
    list.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    QCoreApplication::processEvents();
    typeInto(list, rows, "name",
             QString::fromStdString(typed.last + ", " + typed.first).toUpper());
    const Timing back = timedStep([&] { list.findEdit()->clear(); });
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(list.grid(), &event);
    };
    list.grid()->setFocus();
    const Timing end = timedStep([&] { press(Qt::Key_End, Qt::ControlModifier); });
    const Timing pages = timedStep([&] {
        for (int page = 0; page < 10; ++page) press(Qt::Key_PageUp, Qt::NoModifier);
    });
    // Wall-clock / CPU seconds of each step.
    const auto s = [](const Timing& t) {
        return QStringLiteral("%1/%2 s").arg(t.wallMs / 1000, 0, 'f', 3).arg(t.cpuMs / 1000, 0, 'f', 3);
    };
    std::printf("%7ld patients (wall/CPU): open %s, clear %s, to the end %s, ten pages up %s;"
                " %lld rows read\n",
                rows, qPrintable(s(open)), qPrintable(s(back)), qPrintable(s(end)), qPrintable(s(pages)),
                list.model()->rowsRead());
    std::fflush(stdout);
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
    std::printf("patient_list_bench: each key typed into the find box, timed until every event it"
                " caused (the find, the grid's rows, the repaint) is processed; offscreen; wall-clock"
                " and CPU time (every thread), met needs both under the target\n");
    for (long rows : {200L, large}) run(rows, dir);
    std::filesystem::remove_all(dir);
    return 0;
}
