/*
 * Hints the file to prefetch listed records by one-based number; record r starts at header length
 * plus (r - 1) times record length, and zero or numbers past the count are skipped.
 */
#include "tolvenix/db/table.h"

namespace tolvenix::db {

void Table::readAhead(const uint32_t* recnos, size_t count) {
    const uint32_t length = m_layout.recordLength;
    for (size_t i = 0; i < count; ++i)
        if (recnos[i] != 0 && recnos[i] <= m_recordCount)
            m_file->readSoon(m_headerLength + uint64_t(recnos[i] - 1) * length, length);
}

}  // namespace tolvenix::db
