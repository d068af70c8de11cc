#pragma once

#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The insurance label work table of one claim run, "LABEL%2.2d.DBF" in the data folder: one
// row per claim (TYPE "0" for an insurer's first claim of the run, "1" after), read by the
// custom report printer as "INSURANCE LABEL". It is created under the first number whose file
// does not exist, never over another run's table, and its files are removed with it.
class InsuranceLabelTable {
public:
    static db::Result<std::unique_ptr<InsuranceLabelTable>> create(const QString& dataDir);
    ~InsuranceLabelTable();

    db::Status addClaim(const QString& insurerCode, const QString& company);
    db::Cursor& cursor() { return *m_cursor; }
    const QString& path() const { return m_path; }

private:
    InsuranceLabelTable(QString path, std::unique_ptr<db::Cursor> cursor);

    QString m_path;
    std::unique_ptr<db::Cursor> m_cursor;
};

}  // namespace tolvenix
