/*
 * Keeps an Images cursor narrowed to one patient's rows under the KEY tag, lays the page's record
 * filter over that range, and appends numbered JPEG rows. showPatient stores the trimmed code,
 * drops any filter and calls narrow, which ranges the cursor on the code padded to 10; setFilter
 * then filters inside that range. lastSequence and addImages work within the same range, and every
 * method first checks that a cursor is set. OpenImageArchive opens a separate file read-only after
 * checking its layout.
 */
#include "patients/images/image_collection.h"

#include <algorithm>

#include "core/shell/clock.h"
#include "tolvenix/db/date.h"

namespace tolvenix::patients {

namespace {

constexpr std::string_view kKeyTag = "KEY";

db::Status noCursor() { return {db::ErrorKind::Invalid, "The images table is not open."}; }

// The KEY tag's prefix of a patient's rows: the code padded to 10.
std::string patientKey(const QString& code) {
    // The third argument truncates: a code longer than 10 is cut to 10, a shorter one padded with
    // spaces, so "AB12" becomes "AB12" and six spaces.
    return code.leftJustified(10, QLatin1Char(' '), true).toStdString();
}

// True only when the field exists (a negative index means absent) and its type is one of those
// allowed.
bool hasField(db::Cursor& cursor, std::string_view name, std::initializer_list<db::FieldType> types) {
    const int index = cursor.fieldIndex(name);
    return index >= 0 && std::find(types.begin(), types.end(), cursor.fieldDef(index).type) != types.end();
}

}  // namespace

db::Status ImageCollection::narrow() {
    if (!m_cursor) return noCursor();
    // The tag is set only when another one is active.
    if (m_cursor->indexName() != kKeyTag)
        if (db::Status s = m_cursor->setIndex(kKeyTag); !s) return s;
    const std::string key = patientKey(m_patient);
    // Low and high are the same padded code, the patient's KEY prefix.
    return m_cursor->setRange(db::IndexKey::text(key), db::IndexKey::text(key));
}

db::Status ImageCollection::showPatient(const QString& code) {
    m_patient = code.trimmed();
    // Cleared before the cursor check, so lastSequence and addImages see no filter to lift or
    // restore afterwards.
    m_filter.clear();
    if (!m_cursor) return noCursor();
    if (db::Status cleared = m_cursor->clearFilter(); !cleared) return cleared;
    return narrow();
}

db::Status ImageCollection::setFilter(const ImageFilter& filter) {
    if (!m_cursor) return noCursor();
    m_filter = ImageFilterExpression(filter);
    // An empty expression means no edit is set, so the filter is removed.
    if (m_filter.empty()) return m_cursor->clearFilter();
    return m_cursor->setFilter(m_filter);
}

db::Result<int> ImageCollection::lastSequence() {
    if (!m_cursor) return noCursor();
    // The filter is lifted for the look: a filtered list need not end on the highest number.
    db::Status s = m_filter.empty() ? db::Status() : m_cursor->clearFilter();
    if (s) s = m_cursor->last();
    // Zero when a step failed or the range has no row; with rows numbered 1 to 3 this reads 3.
    const int last = s && !m_cursor->isEmpty() ? int(m_cursor->asNumber("SEQUENCE")) : 0;
    // The filter is put back even after a failure, but a failed restore is reported only when
    // nothing failed before it.
    if (!m_filter.empty())
        if (db::Status f = m_cursor->setFilter(m_filter); !f && s) s = f;
    if (!s) return s;
    return last;
}

db::Status ImageCollection::addImages(const QList<QByteArray>& jpegs, const QString& category) {
    if (!m_cursor) return noCursor();
    if (jpegs.isEmpty()) return {};
    const db::Result<int> last = lastSequence();
    if (!last) return last.status();
    const QDate today = Clock::instance().now().date();
    // Computed once, so every row of one run gets the same date.
    const int32_t julian = db::julianDay(today.year(), today.month(), today.day());
    // Numbers continue from the last: with 3 already stored, two JPEGs get 4 and 5.
    int sequence = *last;
    for (const QByteArray& jpeg : jpegs) {
        db::Status s = m_cursor->append();
        if (s) s = m_cursor->setString("PATIENT", m_patient.toStdString());
        if (s && !category.isEmpty()) s = m_cursor->setString("CATEGORY", category.toStdString());
        if (s) s = m_cursor->setDate("DATE", julian);
        if (s) s = m_cursor->setNumber("SEQUENCE", sequence + 1);
        if (s) s = m_cursor->setMemoBytes("PICTURE", std::string_view(jpeg.constData(), size_t(jpeg.size())));
        if (s) s = m_cursor->post();
        if (!s) {
            // Discards the unposted row; rows posted earlier in the loop stay.
            m_cursor->cancel();
            return s;
        }
        ++sequence;
    }
    return {};
}

db::Result<QByteArray> ImageCollection::pictureBytes() {
    if (!m_cursor) return noCursor();
    // No row is an empty result, not an error.
    if (m_cursor->isEmpty() || m_cursor->eof()) return QByteArray();
    db::Result<std::string> bytes = m_cursor->memoBytes("PICTURE");
    if (!bytes) return bytes.status();
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

db::Result<std::unique_ptr<db::Cursor>> OpenImageArchive(const QString& path) {
    auto opened = db::Cursor::open(path.toStdString(), db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    db::Cursor& cursor = **opened;
    using db::FieldType;
    // SEQUENCE may be any of four number types and PICTURE any of four binary kinds; NOTES must be
    // a memo.
    const bool layout =
        hasField(cursor, "PATIENT", {FieldType::Char}) &&
        hasField(cursor, "SEQUENCE", {FieldType::Numeric, FieldType::Integer, FieldType::Float, FieldType::Double}) &&
        hasField(cursor, "PICTURE", {FieldType::Memo, FieldType::Picture, FieldType::General, FieldType::Blob}) &&
        hasField(cursor, "NOTES", {FieldType::Memo});
    if (!layout) return db::Status(db::ErrorKind::Invalid, "Not an images table.");
    // A file without the KEY tag fails here with that status.
    if (db::Status s = cursor.setIndex(kKeyTag); !s) return s;
    return std::move(*opened);
}

}  // namespace tolvenix::patients
