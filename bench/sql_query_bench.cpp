// sql_query_bench DIR [PREFIX]
//
// Time to the first rows of SQL window queries over a sample practice (make one with
// build/make-sample-practice DIR DATA 100000): each query runs on a fresh read-only connection,
// as the window runs it, and the clock stops when its first 200 rows (one grid batch) are in.
// Each query runs five times, each clock started after a sync; the best and the median of the
// wall-clock time are printed, each with its run's CPU time (every thread).
#include <QDir>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "core/sql/sql_query.h"

using namespace tolvenix;
using bench::Timing;

namespace {

std::optional<Timing> FirstRows(const QString& text, const std::vector<SqlTableFile>& tables, int* rows) {
    db::Status s;
    QList<QStringList> batch;
    const Timing t = bench::timingOf([&] {
        SqlQuery query;
        s = query.open(text, tables);
        if (s) s = query.fetch(200, batch);
    });
    if (!s) {
        std::fprintf(stderr, "error: %s\n", s.message().c_str());
        return std::nullopt;
    }
    *rows = int(batch.size());
    return t;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sql_query_bench DIR [PREFIX]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("DATA");
    std::vector<SqlTableFile> tables;
    for (int n = 1; n <= 26; ++n) {
        const QString name = prefix + QString::asprintf("%02d", n);
        tables.push_back({name, dir.filePath(name + QStringLiteral(".dbf"))});
    }
    const QString p = prefix;
    const QString queries[] = {
        "SELECT CODE, LASTNAME, FIRSTNAME, CITY, BALANCE FROM " + p +
            "04 WHERE BALANCE > 100 ORDER BY LASTNAME, FIRSTNAME",
        "SELECT * FROM " + p + "04 WHERE LASTNAME LIKE 'S%' ORDER BY BIRTHDATE DESC",
        "SELECT CITY, COUNT(*) AS PATIENTS, SUM(BALANCE) FROM " + p +
            "04 GROUP BY CITY ORDER BY PATIENTS DESC",
        "SELECT CODE, LASTNAME FROM " + p + "04",
        "SELECT p.CODE, p.LASTNAME, SUM(t.AMOUNT) AS CHARGED FROM " + p + "04 p JOIN " + p +
            "12 t ON t.PATIENT = p.CODE WHERE p.LASTNAME LIKE 'B%' GROUP BY p.CODE "
            "ORDER BY CHARGED DESC",
    };
    for (const QString& q : queries) {
        std::vector<Timing> times;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            const std::optional<Timing> t = FirstRows(q, tables, &rows);
            if (!t) return 1;
            times.push_back(*t);
        }
        std::sort(times.begin(), times.end(),
                  [](const Timing& a, const Timing& b) { return a.wallMs < b.wallMs; });
        std::printf("%8.3f s (CPU %.3f s) best %8.3f s (CPU %.3f s) median  %4d rows  %s\n",
                    times.front().wallMs / 1000, times.front().cpuMs / 1000, times[2].wallMs / 1000,
                    times[2].cpuMs / 1000, rows, q.toUtf8().constData());
    }
    return 0;
}
