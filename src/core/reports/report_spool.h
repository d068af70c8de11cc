#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

enum SpoolCode {
    kSpoolText = 0,
    kSpoolLineEnd = 1,
    kSpoolPageFeed = 2,
    kSpoolPicture = 3,
    kSpoolBox = 4
};

// One recorded output operation of the report writer. Fields a code does not use stay empty.
struct SpoolRow {
    int Page = 0;  // the writer's PageNo when the row was written
    int Code = kSpoolText;
    int Type = 0;    // text: 1 column cell, 2 positioned cell
    double Col = 0;  // text: column (type 1) or x in points; box and picture: x in points
    double Row = 0;  // y in points from the printable area's top
    double Width = 0;
    double Height = 0;  // box
    int Style = 0;      // box: the pen
    int Font = 0;
    QString Text;
    int Justify = 0;
    int PrnColor = 0;
    int PreColor = 0;
    double XOffset = 0;  // text: the writer's horizontal offset in points
    QImage Picture;
};

// The report spool "REPORT%2.2d.ADT" in the data directory: the rows of one report in the order
// they were written. The file is created under the first free number with an exclusive create, so
// two workstations never share one, is held with an exclusive lock while in use and is removed
// when the spool is destroyed. Content: a version line, then one line per row (tab-separated
// fields, text escaped, pictures as base64 PNG).
class ReportSpool {
public:
    static constexpr int kFormatVersion = 1;

    static db::Result<std::unique_ptr<ReportSpool>> create(const QString& dataDir);
    ~ReportSpool();
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    QString path() const { return m_path; }
    db::Status append(const SpoolRow& row);
    // Writes what is buffered; the rows can then be read back.
    db::Status flush();
    db::Result<QList<SpoolRow>> readRows();
    // Each row in turn, read a piece of the file at a time; stops at the first error `visit`
    // gives.
    db::Status forEachRow(const std::function<db::Status(const SpoolRow&)>& visit);

private:
    ReportSpool(QString path, std::unique_ptr<db::File> file);

    QString m_path;
    std::unique_ptr<db::File> m_file;
    QByteArray m_buffer;
    uint64_t m_size = 0;
};

// Removes the spool files in `dataDir` that no program holds (left by a program that ended
// without removing its spool); a spool in use stays. Gives how many went.
int RemoveLeftoverReportSpools(const QString& dataDir);

// The pages of a spool: [first, end) row ranges split at page feeds (a feed row belongs to the
// page it ends). There is always at least one page.
QList<std::pair<int, int>> SpoolPages(const QList<SpoolRow>& rows);

// One line per row, the same on every machine: the golden-file form of report tests.
QString DumpSpool(const QList<SpoolRow>& rows);

}  // namespace tolvenix
