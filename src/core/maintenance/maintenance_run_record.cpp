/*
 * Keeps a small text record beside the practice's work set while a run over several tables goes
 * on. begin writes zero tables done, each finished call rewrites the count and the last table's
 * name in place, and end deletes the record. An opening that finds the record calls Settle, which
 * reads and deletes it and turns it into a message unless every table was done.
 */
#include "core/maintenance/maintenance_run_record.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"

namespace tolvenix {
namespace {

const QString kSuffix = QStringLiteral(".progress");
constexpr int kTableNameWidth = 64;

QString recordIn(const QString& dataDir, const QString& prefix) {
    return QDir(dataDir).filePath(prefix + MaintenanceText::kRebuildWorkName + kSuffix);
}

}  // namespace

MaintenanceRunRecord::MaintenanceRunRecord(db::FileSystem& fs, const QString& practiceFile,
                                           const QString& runName, int total)
    : m_fs(fs),
      m_path(WorkFiles::WorkBase(practiceFile) + kSuffix),
      m_runName(runName),
      m_total(total) {}

db::Status MaintenanceRunRecord::begin() {
    return write(0, {});
}

db::Status MaintenanceRunRecord::finished(int done, const QString& tableFile) {
    return write(done, tableFile);
}

db::Status MaintenanceRunRecord::end() {
    const std::string path = QFile::encodeName(m_path).toStdString();
    // A run that never wrote its record ends without failure.
    return m_fs.exists(path) ? m_fs.remove(path) : db::Status();
}

db::Status MaintenanceRunRecord::write(int done, const QString& lastTable) {
    // The counts in fixed width, the table's name padded: each write covers the one before
    // whole.
    const QByteArray text = (m_runName + QLatin1Char('\n') +
                             QStringLiteral("%1 %2\n")
                                 .arg(done, 3, 10, QLatin1Char('0'))
                                 .arg(m_total, 3, 10, QLatin1Char('0')) +
                             lastTable.leftJustified(kTableNameWidth) + QLatin1Char('\n'))
                                .toUtf8();
    // The file is opened without truncation and written from offset zero, so the fixed widths are
    // what keep a shorter write from leaving old bytes behind.
    auto file = m_fs.open(QFile::encodeName(m_path).toStdString(), db::OpenMode::OpenOrCreate);
    if (!file) return file.status();
    return (*file)->write(0, text.constData(), size_t(text.size()));
}

bool MaintenanceRunRecord::Left(const QString& dataDir, const QString& prefix) {
    return QFile::exists(recordIn(dataDir, prefix));
}

QString MaintenanceRunRecord::Settle(db::FileSystem& fs, const QString& dataDir,
                                     const QString& prefix, const QStringList& completedByMark) {
    const QString path = recordIn(dataDir, prefix);
    QFile file(path);
    // With no record, or one that cannot be read, nothing is removed and no message is given.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    (void)fs.remove(QFile::encodeName(path).toStdString());  // one left behind only tells again
    // The second line holds the counts: "002 005" gives done 2 and total 5.
    const QStringList counts = lines.value(1).split(QLatin1Char(' '));
    bool doneRead = false;
    bool totalRead = false;
    int done = counts.value(0).toInt(&doneRead);
    const int total = counts.value(1).toInt(&totalRead);
    // A table whose completion mark was written before the kill is done, counted or not.
    const QString lastCounted = lines.value(2).trimmed();
    // For example, with marks for tables A and B and A named as last counted, only B adds one, so
    // done 2 becomes 3.
    for (const QString& table : completedByMark)
        if (table.compare(lastCounted, Qt::CaseInsensitive) != 0) ++done;
    // A record cut short by a power cut says nothing worth telling.
    if (lines.value(0).isEmpty() || !doneRead || !totalRead || done >= total) return {};
    return MaintenanceText::RunInterruptedBetweenTablesMessage(lines.value(0), done, total);
}

}  // namespace tolvenix
