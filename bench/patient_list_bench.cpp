// The patient list of the sample practice at two sizes (300 patients and a large practice), as a
// front desk runs it: a patient's code, then names typed into the find box one key at a time
// under the "Name" sort, each key sent to the box as the keyboard sends it and timed until the
// list has answered (the find run, the grid's rows read and the window painted: every event the
// key caused is processed before the clock stops). The names are the practice's own: its most
// common surname followed by the first name of one of its patients, and its least common surname
// with a first name of its own, and the common surname's first three letters with the first
// name typed after it (a last name that longer ones begin with). Then opening the list, going
// to the last row (Ctrl+End) and paging up from there. Offscreen platform.
// One line per size and typing, wall-clock and CPU time (every thread) of the keys:
//   KEYS <patients> <code|common name|rare name|common begun> keys=<n> mean_ms=<n>
//        max_ms=<n> mean_cpu_ms=<n> max_cpu_ms=<n> target=16 met=<yes|no> rows=<n>
//        ("<text typed>", ms: <each key's wall/CPU time>)
// met: the mean and the slowest key both under the target, in wall-clock and in CPU time; rows:
// the patients the typed name matches. After each typing the bench checks the list's answer: the
// chosen row is the first patient of the name, and every row the grid holds has the name. The
// times should not grow with the practice: the list reads only the rows around the one it shows.
// Each clock starts after a sync.
// Usage: patient_list_bench [--patients N] [--keep DIR] [--smoke]
//   N: the large size (100,000 when not given); --keep DIR keeps both practices in DIR/<size>.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench_practice.h"
#include "bench_support.h"
#include "core/data/file_form.h"
#include "patients/find/find_text.h"
#include "patients/find/list_find.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "tolvenix/db/cursor.h"

using namespace tolvenix;
using bench::Timing;
using bench::timingOf;

namespace {

constexpr double kTargetMs = 16;
constexpr int kSmallSize = 300;
const QString kPrefix = QStringLiteral("DEMO");

// A patient row as the bench reads it: upper-cased, trimmed names.
struct Person {
    QString code, last, first;
};

// A name to type and the patients it matches.
struct TypedName {
    Person person;
    int matches = 0;
};

// The practice's most common surname (with the first name of its patient a third of the way
// into its rows) and its least common one (with its first patient's first name). Read before
// the clock starts.
std::pair<TypedName, TypedName> namesToType(TFileForm& files) {
    auto opened = OpenPatientListCursor(files);
    if (!opened) bench::die(QString::fromStdString(opened.status().message()));
    db::Cursor& c = **opened;
    bench::check(c.setIndex("NAME"));
    QMap<QString, QList<Person>> bySurname;
    for (db::Status s = c.first(); !c.eof(); s = c.next()) {
        bench::check(s);
        bySurname[QString::fromStdString(c.asString("LASTNAME")).trimmed().toUpper()].append(
            {QString::fromStdString(c.asString("CODE")),
             QString::fromStdString(c.asString("LASTNAME")).trimmed().toUpper(),
             QString::fromStdString(c.asString("FIRSTNAME")).trimmed().toUpper()});
    }
    // A blank parts a typed name, so a surname of two words is not typed.
    QString common, rare;
    for (auto it = bySurname.cbegin(); it != bySurname.cend(); ++it) {
        if (it.key().contains(' ')) continue;
        if (common.isEmpty() || it->size() > bySurname[common].size()) common = it.key();
        if (rare.isEmpty() || it->size() < bySurname[rare].size()) rare = it.key();
    }
    if (common.isEmpty()) bench::die(QStringLiteral("no surname of one word"));
    const auto typed = [&](const QString& surname, int at) {
        const QList<Person>& people = bySurname[surname];
        TypedName name{people[at], 0};
        // The patients the find matches: the surname's own, and longer surnames beginning with it.
        const FindName find = SplitFindName(name.person.last + ", " + name.person.first);
        for (auto it = bySurname.cbegin(); it != bySurname.cend(); ++it)
            if (it.key().startsWith(find.last))
                for (const Person& p : *it) name.matches += p.first.startsWith(find.first);
        return name;
    };
    return {typed(common, int(bySurname[common].size()) / 3), typed(rare, 0)};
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
void typeInto(ui::TPatientList& list, int size, const char* what, const QString& text,
              int matches) {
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
    std::printf("KEYS %d %s keys=%lld mean_ms=%.2f max_ms=%.2f mean_cpu_ms=%.2f max_cpu_ms=%.2f"
                " target=%.0f met=%s rows=%d (\"%s\", ms:%s)\n",
                size, what, static_cast<long long>(text.size()), wall / keys, slowest, cpu / keys,
                slowestCpu, kTargetMs, met ? "yes" : "no", matches, qPrintable(text),
                qPrintable(each));
    std::fflush(stdout);
}

// The list's answer to a typed name: the first patient of the name chosen, and no row in the
// grid without the name (all of them when the grid holds the whole answer).
void checkAnswer(ui::TPatientList& list, const TypedName& typed) {
    const FindName find = SplitFindName(typed.person.last + ", " + typed.person.first);
    const ui::ListGridModel* model = list.model();
    const auto fail = [&](const QString& what) {
        bench::die(QStringLiteral("typing %1, %2: %3").arg(typed.person.last, typed.person.first, what));
    };
    if (model->currentRow() != 0 || !model->atStart()) fail(QStringLiteral("the first row is not chosen"));
    db::Cursor* c = list.cursor();
    const uint32_t chosen = c->recordNumber();
    for (int row = 0; row < model->rowCount(); ++row) {
        bench::check(c->goTo(model->recordNumberAt(row)));
        const QString last = QString::fromStdString(c->asString("LASTNAME")).trimmed().toUpper();
        const QString first = QString::fromStdString(c->asString("FIRSTNAME")).trimmed().toUpper();
        if (!last.startsWith(find.last) || !first.startsWith(find.first))
            fail(QStringLiteral("the grid shows %1, %2").arg(last, first));
    }
    bench::check(c->goTo(chosen));
    if (model->atEnd() && model->rowCount() != typed.matches)
        fail(QStringLiteral("%1 rows shown of %2").arg(model->rowCount()).arg(typed.matches));
}

Timing timedStep(const std::function<void()>& run) {
    return timingOf([&] {
        run();
        QCoreApplication::processEvents();
    });
}

void run(int size, const bench::PracticeArgs& given) {
    bench::PracticeArgs args = given;
    args.patients = size;
    if (!args.keep.isEmpty()) args.keep += QStringLiteral("/%1").arg(size);
    bench::BenchPractice practice;
    if (const QString error = practice.open(args, kPrefix); !error.isEmpty()) bench::die(error);
    TFileForm& files = practice.files;
    const auto [common, rare] = namesToType(files);
    ui::TPatientList list(files, nullptr);
    list.resize(900, 480);
    const Timing open = timedStep([&] { list.show(); });
    list.sortBox()->setCurrentIndex(int(PatientListSort::Code));
    QCoreApplication::processEvents();
    typeInto(list, size, "code", common.person.code, 1);
    list.sortBox()->setCurrentIndex(int(PatientListSort::Name));
    QCoreApplication::processEvents();
    for (const auto& [what, typed] : {std::pair{"common name", common}, std::pair{"rare name", rare}}) {
        typeInto(list, size, what, typed.person.last + ", " + typed.person.first, typed.matches);
        checkAnswer(list, typed);
    }
    {
        // The common surname's first three letters, then the first name: the patients of that
        // first name among every last name the letters begin. Counted before the clock.
        TypedName begun{{common.person.code, common.person.last.left(3), common.person.first}, 0};
        const QString first = SplitFindName(", " + begun.person.first).first;
        auto opened = OpenPatientListCursor(files);
        if (!opened) bench::die(QString::fromStdString(opened.status().message()));
        db::Cursor& c = **opened;
        bench::check(c.setIndex("NAME"));
        const db::IndexKey prefix = db::IndexKey::text(begun.person.last.toStdString());
        bench::check(c.setRange(prefix, prefix));
        for (db::Status s = c.first(); !c.eof(); s = c.next()) {
            bench::check(s);
            begun.matches +=
                QString::fromStdString(c.asString("FIRSTNAME")).trimmed().toUpper().startsWith(first);
        }
        typeInto(list, size, "common begun", begun.person.last + ", " + begun.person.first,
                 begun.matches);
        checkAnswer(list, begun);
    }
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
    std::printf("%7d patients (wall/CPU): open %s, clear %s, to the end %s, ten pages up %s;"
                " %lld rows read\n",
                size, qPrintable(s(open)), qPrintable(s(back)), qPrintable(s(end)),
                qPrintable(s(pages)), list.model()->rowsRead());
    std::fflush(stdout);
    list.reject();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PracticeArgs args;
    if (!bench::ReadPracticeArgs(argc, argv, args))
        bench::die(QStringLiteral("usage: patient_list_bench [--patients N] [--keep DIR] [--smoke]"));
    std::printf("patient_list_bench: each key typed into the find box, timed until every event it"
                " caused (the find, the grid's rows, the repaint) is processed; offscreen; wall-clock"
                " and CPU time (every thread), met needs both under the target\n");
    for (int size : {kSmallSize, args.patients}) run(size, args);
    return 0;
}
