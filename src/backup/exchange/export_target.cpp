#include "backup/exchange/export_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "backup/exchange/exchange_text.h"
#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_texts.h"
#include "tolvenix/db/file_swap.h"

namespace tolvenix {

namespace {

// A practice's table: its prefix, then the table's number in two digits.
bool isTableNumber(QStringView digits) {
    bool number = false;
    const int table = digits.toInt(&number);
    return number && digits.size() == 2 && table >= 1 && table <= TableNo::Count;
}

// The prefixes (upper case) of the practices whose tables lie in `folder`.
QSet<QString> practicePrefixes(const QString& folder) {
    static const QRegularExpression table(QStringLiteral("^([A-Z0-9]+)([0-9]{2})\\.DBF$"));
    QSet<QString> prefixes;
    const QString root = QDir::cleanPath(DataDir());
    if (QDir::cleanPath(folder) == root && !DataPrefix().isEmpty())
        prefixes << DataPrefix().toUpper();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = table.match(name.toUpper());
        if (m.hasMatch() && isTableNumber(m.capturedView(2))) prefixes << m.captured(1);
    }
    return prefixes;
}

// Whether the file at `path` belongs to a practice of its folder: the prefix followed by a
// table number and a dot (the table, index, memo and journal files and whatever the engine
// writes beside them), or by the name of the maintenance work set.
bool isPracticeFile(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName().toUpper();
    const QString work = MaintenanceText::kRebuildWorkName.toUpper();
    for (const QString& prefix : practicePrefixes(info.absolutePath())) {
        if (!name.startsWith(prefix)) continue;
        const QStringView rest = QStringView(name).mid(prefix.size());
        if (rest.startsWith(work)) return true;
        if (rest.size() >= 2 && isTableNumber(rest.left(2)) &&
            (rest.size() == 2 || rest[2] == u'.'))
            return true;
    }
    return false;
}

bool within(const QString& path, const QString& folder) {
    const QString root = QDir::cleanPath(folder);
    return path == root || path.startsWith(root + u'/');
}

// The folder of a path with its links resolved, as far as it exists.
QString realFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? folder : real;
}

// The file a path names: a link is followed to its end (even when that is not there yet).
QString linkedFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

}  // namespace

ExportTarget CheckExportTarget(const QString& typedName) {
    const QString typed = typedName.trimmed();
    const bool relative = QFileInfo(typed).isRelative();
    ExportTarget target;
    const QString written = QDir::cleanPath(ExchangeFilePath(typed));
    target.path = linkedFile(written);

    if (relative) {
        const QString dataFolder = QFileInfo(DataDir()).canonicalFilePath();
        if (!within(written, DataDir()) || !within(realFolder(target.path), dataFolder)) {
            target.refusal = kExportOutsideDataMessage.arg(typed);
            return target;
        }
    }
    if (isPracticeFile(written) || isPracticeFile(target.path)) {
        target.refusal = kExportPracticeFileMessage.arg(typed);
        return target;
    }
    if (db::isEngineFileName(QFile::encodeName(QFileInfo(written).fileName()).toStdString()) ||
        db::isEngineFileName(QFile::encodeName(QFileInfo(target.path).fileName()).toStdString())) {
        target.refusal = kExportEngineFileMessage.arg(typed);
        return target;
    }
    const QFileInfo file(target.path);
    if (file.exists() && !file.isFile()) {
        target.refusal = kExportNotOrdinaryMessage.arg(typed);
        return target;
    }
    target.replaces = file.exists();
    return target;
}

}  // namespace tolvenix
