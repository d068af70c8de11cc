// sql_query_bench DIR [PREFIX]
//
// Time to the first rows of SQL window queries over a sample practice (make one with
// build/make-sample-practice DIR DATA 100000): each query runs on a fresh read-only connection,
// as the window runs it, and the clock stops when its first 200 rows (one grid batch) are in.
// Each query runs five times; the best and the median are printed.
#include <QDir>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/sql/sql_query.h"

using namespace tolvenix;

namespace {

double FirstRowsSeconds(const QString& text, const std::vector<SqlTableFile>& tables, int* rows) {
    const auto start = std::chrono::steady_clock::now();
    SqlQuery query;
    db::Status s = query.open(text, tables);
    QList<QStringList> batch;
    if (s) s = query.fetch(200, batch);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s) {
        std::fprintf(stderr, "error: %s\n", s.message().c_str());
        return -1;
    }
    *rows = int(batch.size());
    return secs;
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
        std::vector<double> times;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            const double t = FirstRowsSeconds(q, tables, &rows);
            if (t < 0) return 1;
            times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        std::printf("%8.3f s best %8.3f s median  %4d rows  %s\n", times.front(), times[2], rows,
                    q.toUtf8().constData());
    }
    return 0;
}
