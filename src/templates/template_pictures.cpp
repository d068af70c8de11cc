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
QString findFile(const QString& folder, const QString& name) {
    const QFileInfo direct(QDir(folder).filePath(name));
    if (direct.isFile()) return direct.absoluteFilePath();
    const QFileInfo info(QDir(folder).filePath(name));
    const QDir dir = info.dir();
    if (!dir.exists()) return {};
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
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
    if (patient && fieldName == QLatin1String("CHART")) {
        const bool primary = cursor.asBool("SHOW_PRIM");
        const QByteArray stored = memo(cursor, primary ? "CHART_PRIM" : "CHART_PERM");
        if (stored.isEmpty()) return {};
        QImage picture = chart::NewChartPicture();
        chart::DrawChart(picture, chart::DecodeChart(stored), chart::PerioValues{}, primary);
        return picture;
    }
    if (patient && fieldName == QLatin1String("PERIO")) {
        const QByteArray stored = memo(cursor, "PERIO");
        if (stored.isEmpty()) return {};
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
