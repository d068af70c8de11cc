#include "templates/template_pictures.h"

#include <QDir>
#include <QFileInfo>

#include "core/data/paths.h"
#include "core/reports/colors.h"
#include "patients/chart/chart_renderer.h"
#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix {
namespace {

// The file of that name in the folder, matched without regard to letter case.
// Two names that readers cannot tell apart: templates name pictures upper-cased and without
// blanks.
bool SameName(const QString& entry, const QString& wanted) {
    return entry.compare(wanted, Qt::CaseInsensitive) == 0 ||
           QString(entry).remove(QLatin1Char(' ')).compare(QString(wanted).remove(QLatin1Char(' ')),
                                                           Qt::CaseInsensitive) == 0;
}

// The file the name stands for under the folder, each part of its path matched as readers
// write it (a full path chosen from a folder keeps none of its case or blanks).
QString findFile(const QString& folder, const QString& name) {
    const QString full = QDir(folder).filePath(name);
    if (QFileInfo(full).isFile()) return QFileInfo(full).absoluteFilePath();
    QString at = QDir::isAbsolutePath(full) ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QDir dir(at);
        if (QFileInfo::exists(dir.filePath(part))) {
            at = dir.filePath(part);
            continue;
        }
        QString match;
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (SameName(entry, part)) {
                match = entry;
                break;
            }
        if (match.isEmpty()) return {};
        at = dir.filePath(match);
    }
    return QFileInfo(at).isFile() ? QFileInfo(at).absoluteFilePath() : QString();
}

QByteArray memo(db::Cursor& cursor, const char* field) {
    auto bytes = cursor.memoBytes(field);
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

}  // namespace

int ColorValue(const QString& name) {
    const QColor c = ColorFromName(name.trimmed());
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QImage LoadTemplateImage(const QString& name) {
    if (name.isEmpty()) return {};
    QString path = findFile(ProgramDir(), name);
    if (path.isEmpty()) path = findFile(QString(), name);
    if (path.isEmpty()) return {};
    return QImage(path);
}

QImage FieldPicture(db::Cursor& cursor, const QString& fileName, const QString& fieldName) {
    const bool patient = fileName.startsWith(QLatin1String("PATIENT"));
    // A chart with nothing marked is stored empty, yet it prints as the chart page shows it:
    // every tooth, unmarked.
    if (patient && fieldName == QLatin1String("CHART")) {
        const bool primary = cursor.asBool("SHOW_PRIM");
        const QByteArray stored = memo(cursor, primary ? "CHART_PRIM" : "CHART_PERM");
        QImage picture = chart::NewChartPicture();
        chart::DrawChart(picture, chart::DecodeChart(stored), chart::PerioValues{}, primary);
        return picture;
    }
    if (patient && fieldName == QLatin1String("PERIO")) {
        const QByteArray stored = memo(cursor, "PERIO");
        QImage picture = chart::NewChartPicture();
        chart::DrawChart(picture, chart::ChartValues{},
                         chart::DecodePerio(stored, chart::ShortChart::ZeroFill), false);
        return picture;
    }
    const QByteArray stored = memo(cursor, "PICTURE");
    if (stored.isEmpty()) return {};
    return QImage::fromData(stored);
}

}  // namespace tolvenix
