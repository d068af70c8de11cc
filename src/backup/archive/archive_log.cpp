// The run's log file and the manifest that stands in for the archive attribute.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>

#include "backup/archive/archive_stream.h"
#include "backup/archive/manifest_digest.h"
#include "backup/archive/ubackpro.h"
#include "core/kit/saved_file.h"
#include "core/shell/messages.h"

namespace tolvenix::archive {

// Bytes below 2048 print as a whole number, below 2 MiB as kilobytes, else as megabytes, each
// padded to width 6 with one decimal for k and M: 3072 gives "   3.0k", 5000000 gives "   4.8M".
QString FormatByteSize(int64_t n) {
    if (n < 2048) return QStringLiteral("%1").arg(double(n), 6, 'f', 0);
    if (n < 2097152) return QStringLiteral("%1k").arg(double(n) / 1024, 6, 'f', 1);
    return QStringLiteral("%1M").arg(double(n) / 1048576, 6, 'f', 1);
}

// Local time with month and day first and no leading zeros on month, day and hour; m_started is
// printed in the same form.
QString LogTime() {
    return QDateTime::currentDateTime().toString(QStringLiteral("M/d/yyyy h:mm:ss"));
}

// Builds the lines set above a backup's own log lines; a code other than kArchiveOk adds the
// reason the run stopped.
QStringList TUBackPro::backupSummary(int code) const {
    QStringList lines;
    lines << QStringLiteral("Start backup to %1/%2 at %3")
                 .arg(BackupDestination, ArchiveBaseName,
                      m_started.toString(QStringLiteral("M/d/yyyy h:mm:ss")));
    switch (BackupMode) {
        case TBackupMode::BM_Full: lines << QStringLiteral("Full backup performed"); break;
        case TBackupMode::BM_Incremental:
            lines << QStringLiteral("Incremental backup performed");
            break;
        case TBackupMode::BM_Differential:
            lines << QStringLiteral("Differential backup performed");
            break;
        case TBackupMode::BM_Special:
            lines << QStringLiteral("Special backup (files newer than %1)")
                         .arg(SpecialBackupDate.toString(QStringLiteral("M/d/yyyy h:mm:ss")));
            break;
    }
    // Only a verification that read the archive back is reported as one.
    if (m_verified) lines << QStringLiteral("Verifying files during backup");
    lines << QStringLiteral("Backup ended at %1").arg(LogTime());
    lines << (m_errors == 0 ? QStringLiteral("No Errors during backup")
                            : QStringLiteral("Errors during backup: %1").arg(m_errors));
    if (m_warnings > 0) lines << QStringLiteral("Warnings during backup: %1").arg(m_warnings);
    // An archive that never took its place backed nothing up.
    const int done = m_archivePlaced ? int(m_entries.size()) : 0;
    // A full backup reports only the count taken; the other modes add the unchanged files, so 40
    // taken and 160 unchanged read "Found 200 files for backup. 160 files were unchanged".
    if (BackupMode == TBackupMode::BM_Full) {
        lines << QStringLiteral("Backed up %1 files").arg(done);
    } else {
        lines << QStringLiteral("Found %1 files for backup. %2 files were unchanged and remained "
                                "unsaved")
                     .arg(done + m_unchanged)
                     .arg(m_unchanged);
    }
    const int64_t read = m_statistic.bytesRead, written = m_statistic.bytesWritten;
    lines << FormatByteSize(read) + QStringLiteral(" read")
          << FormatByteSize(written) + QStringLiteral(" written");
    // The ratio is read over written: 10 MB read into 4 MB written gives "1:2.5". With compression
    // on but nothing gained it says 1:1, and a zero count reads as no compression.
    if (CompressData != TCompressData::CDM_NoCompression && read > 0 && written > 0) {
        lines << (written < read ? QStringLiteral("Compression : 1:%1")
                                       .arg(double(read) / double(written), 4, 'f', 1)
                                 : QStringLiteral("Compression : 1:1 (no compression)"));
    } else {
        lines << QStringLiteral("No compression");
    }
    // At least 1 ms, so the rate never divides by zero: 30 MiB read in 90 s gives 20 MiB per
    // minute, shown as "  20.0M".
    const int64_t ms = std::max<int64_t>(1, m_started.msecsTo(QDateTime::currentDateTime()));
    lines << QStringLiteral("Backed up at %1 per Minute")
                 .arg(FormatByteSize(std::llround(double(read) * 60000 / double(ms))));
    if (code != kArchiveOk) {
        lines << QStringLiteral("Backup aborted due to ") + ArchiveErrorText(code);
    }
    return lines;
}

// A backup passes true and gets the summary and a blank line before m_log; a restore passes false
// and writes m_log alone. Every line, the last included, ends in CR LF.
void TUBackPro::writeLog(bool backup, int code) {
    if (LogFileMode == TLogFileMode::LFM_NoLog || LogFileName.isEmpty()) return;
    // The summary stands above this run's own lines, after the lines of earlier runs; the log
    // is written whole beside the old one and put in its place.
    QByteArray earlier;
    if (LogFileMode == TLogFileMode::LFM_Append) {
        QFile old(LogFileName);
        // An old log that cannot be read is left out, as in overwrite mode.
        if (old.open(QIODevice::ReadOnly)) earlier = old.readAll();
    }
    QStringList lines = backup ? backupSummary(code) : QStringList();
    if (backup) lines << QString();
    lines << m_log;
    QSaveFile file(LogFileName);
    // Each step runs only if the ones before it succeeded; any failure is reported as an error
    // message, and the run's result code is unchanged.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size() &&
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) >= 0 &&
        CommitWhole(file);
    // The run itself stands; only its record is missing.
    if (!written)
        ::tolvenix::Messages::error(
            QStringLiteral("The log file %1 could not be written: %2")
                .arg(QDir::toNativeSeparators(LogFileName), file.errorString()));
}

QString TUBackPro::manifestPath(const QString& destination, const QString& baseName) {
    QString base = baseName;
    // Only the last extension goes, and only when the dot is not the first character: "SAVE.ZIP"
    // gives SAVE.MAN, "a.b.c" gives a.b.MAN, and ".x" gives .x.MAN.
    if (const int dot = int(base.lastIndexOf(QLatin1Char('.'))); dot > 0) base.truncate(dot);
    return destination + QLatin1Char('/') + base + QStringLiteral(".MAN");
}

namespace {

QString stateOf(int64_t size, std::time_t modified) {
    // Size and time are joined by one space; loadManifest rebuilds the same form from the
    // tab-separated file, so the two compare as strings.
    return QStringLiteral("%1 %2").arg(size).arg(qint64(modified));
}

// The first line of a manifest of digests: the mark and the salt of its key.
const QByteArray kDigestMark = "DIGESTS\t";

// A file's line as the digest covers it: size, time and path.
QString fileLine(const QString& path, const QString& state) {
    return state + QLatin1Char(' ') + path;
}

}  // namespace

void TUBackPro::startManifestDigest(const QByteArray& saltHex) {
    // Replaces any digest already started; a failure to derive the key throws and ends the run.
    m_manifestDigest = std::make_unique<ManifestDigest>();
    if (m_manifestDigest->start(EncryptKey, saltHex)) return;
    throw ArchiveError{kOtherError, QStringLiteral("The key could not be made from the password")};
}

QString TUBackPro::manifestKey(const QString& path, const QString& state) const {
    // Without a digest the path is the key. With one, the key is the digest of size, time and
    // path, so a changed file gets a new key.
    if (!m_manifestDigest) return path;
    return QString::fromLatin1(m_manifestDigest->digest(fileLine(path, state)));
}

bool TUBackPro::takenByMode(const QString& path, int64_t size, std::time_t modified) const {
    switch (BackupMode) {
        case TBackupMode::BM_Full: return true;
        case TBackupMode::BM_Special:
            // A file is taken when it was modified at or after SpecialBackupDate.
            return QDateTime::fromSecsSinceEpoch(modified) >= SpecialBackupDate;
        case TBackupMode::BM_Incremental:
        case TBackupMode::BM_Differential: {
            const QString state = stateOf(size, modified);
            const QString key = manifestKey(path, state);
            // In digest mode a file is taken when its key is absent. Otherwise it is taken when
            // the recorded state differs, e.g. a recorded "1024 5000" against a file now 1030
            // bytes, or when its path was never recorded.
            return m_manifestDigest ? !m_manifest.contains(key) : m_manifest.value(key) != state;
        }
    }
    return true;
}

void TUBackPro::loadManifest() {
    m_manifest.clear();
    QFile file(manifestPath(BackupDestination, ArchiveBaseName));
    const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    // A missing manifest gives an empty first line: nothing is recorded, so an incremental run
    // takes every file.
    const QByteArray first = opened ? file.readLine() : QByteArray();
    const bool digests = first.startsWith(kDigestMark);
    // Beside an enciphered archive: one digest per line after the salt. A manifest of the other
    // kind counts as none.
    if (EncryptData) {
        // The salt follows the mark, with the newline trimmed; a plain manifest beside an
        // enciphered run passes no salt and loads no keys.
        startManifestDigest(digests ? first.mid(kDigestMark.size()).trimmed() : QByteArray());
        while (digests && !file.atEnd()) {
            const QString key = QString::fromLatin1(file.readLine().trimmed());
            if (!key.isEmpty()) m_manifest.insert(key, {});
        }
        return;
    }
    // An unenciphered run ignores a manifest of digests, so every file is taken.
    if (digests) return;
    // One line per file: size, time (seconds since 1970) and path, separated by tabs.
    for (QByteArray line = first; !line.isEmpty(); line = file.readLine()) {
        const QStringList parts = QString::fromUtf8(line).chopped(1).split('\t');
        // A line without exactly three fields, as when a path holds a tab, is dropped.
        if (parts.size() == 3) m_manifest.insert(parts[2], parts[0] + ' ' + parts[1]);
    }
}

void TUBackPro::saveManifest() {
    // What this run took joins what earlier runs recorded.
    if (BackupMode == TBackupMode::BM_Full) m_manifest.clear();
    // A digest is started here, with an empty salt, when loadManifest did not start one.
    if (EncryptData && !m_manifestDigest) startManifestDigest({});
    // Only rows present in both m_entries and m_complete are visited; m_sources and m_times are
    // indexed alongside them.
    for (size_t i = 0; i < m_entries.size() && i < m_complete.size(); ++i) {
        // The callback runs on rows 0, 500, 1000 and so on, with a copy of the statistics naming
        // that row's file.
        if (OnResetAttributes && i % 500 == 0) {
            TBackupStatistic statistic = m_statistic;
            statistic.currentFile = m_sources[i];
            statistic.currentSize = m_entries[i].size;
            bool cancel = false;
            OnResetAttributes(statistic, cancel);
            // Nothing is recorded: the next run takes these files again.
            if (cancel) {
                throw ArchiveError{kUserAbortion,
                                   QStringLiteral("User cancelled during resetting files attributes")};
            }
            letEventsRun();
        }
        // Only files whose copy completed are recorded, so the rest are taken again on the next
        // run.
        if (!m_complete[i]) continue;
        const QString state = stateOf(m_entries[i].size, m_times[i]);
        m_manifest.insert(manifestKey(m_sources[i], state), state);
    }
    QSaveFile file(manifestPath(BackupDestination, ArchiveBaseName));
    // A manifest that cannot be opened is skipped without a warning.
    if (!file.open(QIODevice::WriteOnly)) return;
    QStringList keys = m_manifest.keys();
    // Sorted keys give the same file for the same content.
    keys.sort();
    // The mark and the salt form the first line, as loadManifest expects.
    if (m_manifestDigest) file.write(kDigestMark + m_manifestDigest->saltHex() + '\n');
    for (const QString& key : keys) {
        if (m_manifestDigest) {
            file.write(key.toLatin1() + '\n');
            continue;
        }
        // Turns "size time" back into the tab-separated fields that loadManifest splits.
        const QStringList state = m_manifest.value(key).split(' ');
        file.write((state.value(0) + '\t' + state.value(1) + '\t' + key + '\n').toUtf8());
    }
    // A manifest that cannot be committed counts as a warning, not an error.
    if (!CommitWhole(file)) {
        ++m_warnings;
        m_log << QStringLiteral("WARNING :the manifest %1 could not be written")
                     .arg(manifestPath(BackupDestination, ArchiveBaseName));
    }
}

}  // namespace tolvenix::archive
