#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "patients/images/image_filter.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix::patients {

inline const QString ArchiveOpenError = QStringLiteral("Cannot open archive file: ");

// A patient's image collection over an Images cursor (the patient window's `TableImage`,
// which the window owns): the patient's rows in the order they were added (tag KEY), the
// page's filters, and the adding and deleting of rows.
class ImageCollection {
public:
    explicit ImageCollection(db::Cursor* cursor = nullptr) : m_cursor(cursor) {}

    void setCursor(db::Cursor* cursor) { m_cursor = cursor; }
    db::Cursor* cursor() const { return m_cursor; }

    // Narrows the cursor to the patient's rows in KEY order, with the filters cleared.
    db::Status showPatient(const QString& code);
    const QString& patient() const { return m_patient; }
    // Applies the filter edits to the patient's rows.
    db::Status setFilter(const ImageFilter& filter);

    // The highest SEQUENCE of the patient's whole range, whatever the filter shows (0 when
    // the patient has no row), so that numbers never repeat.
    db::Result<int> lastSequence();
    // Adds one row per JPEG in order: the patient, today's date, the category, the next
    // numbers. A row that cannot be posted is cancelled (never half written) and ends the run
    // with its error; the rows before it stay. The cursor ends on the last row added.
    db::Status addImages(const QList<QByteArray>& jpegs, const QString& category = {});

    // The JPEG bytes of the current row (empty when it has none or there is no row).
    db::Result<QByteArray> pictureBytes();

private:
    db::Status narrow();

    db::Cursor* m_cursor;
    QString m_patient;
    std::string m_filter;
};

// Opens an Images file for reading only and checks that it has PATIENT (character), SEQUENCE
// (number), PICTURE and NOTES (memos) and the KEY tag; any other file is refused.
db::Result<std::unique_ptr<db::Cursor>> OpenImageArchive(const QString& path);

}  // namespace tolvenix::patients
