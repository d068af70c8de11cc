// make-sample-practice DIR PREFIX PATIENTS [SEED]
//
// Writes a complete sample practice into DIR under the practice code PREFIX (see
// sample_practice/sample_practice.h). Exits non-zero with a message on any error.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstdint>
#include <cstdio>

#include "core/data/paths.h"
#include "sample_practice/sample_practice.h"

using namespace tolvenix;

namespace {

// Prints the message and returns 1, so main can return it as the exit code.
int exitWith(const QString& message) {
    std::fprintf(stderr, "make-sample-practice: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 5)
        return exitWith("usage: make-sample-practice DIR PREFIX PATIENTS [SEED]");
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    // Counts that do not parse or are below 1 are refused.
    const int patients = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || patients < 1) return exitWith("PATIENTS must be a whole number of at least 1");
    // Without SEED the seed is 1, so repeated runs write the same practice.
    uint64_t seed = 1;
    if (argc == 5) {
        seed = QString::fromLocal8Bit(argv[4]).toULongLong(&ok);
        if (!ok) return exitWith("SEED must be a whole number");
    }
    // The prefix is checked before the folder is made, so a bad prefix leaves no new folder.
    if (!ValidDataPrefix(prefix)) return exitWith("PREFIX may hold letters and digits only");
    if (!QDir().mkpath(dir)) return exitWith("cannot create " + dir);

    QString summary;
    // An empty error string means success; the summary is then printed after the practice's path.
    const QString error = WriteSamplePractice(dir, prefix, patients, seed,
                                              QCoreApplication::applicationDirPath(), &summary);
    if (!error.isEmpty()) return exitWith(error);
    std::printf("%s: %s\n", qPrintable(dir + "/" + prefix), qPrintable(summary));
    return 0;
}
