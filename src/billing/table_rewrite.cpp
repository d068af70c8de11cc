#include "billing/table_rewrite.h"

#include <algorithm>
#include <cstring>

namespace tolvenix {

namespace {

// Changed bytes closer than this go into one span: a span costs more than a few equal bytes.
constexpr size_t kJoinGap = 8;

}  // namespace

db::Status TableRewrite::edit(uint32_t recno) {
    db::Status s = m_cursor.goTo(recno);
    if (s) s = m_cursor.edit();
    if (s)
        m_before.assign(m_cursor.recordBytes(),
                        m_cursor.recordBytes() + m_cursor.table().recordLength());
    return s;
}

db::Status TableRewrite::keep(db::Status s, const std::function<void(db::Cursor&)>& look) {
    if (s) s = m_cursor.prepareRow();
    if (s) {
        const uint32_t recno = m_cursor.recordNumber();
        const uint8_t* after = m_cursor.recordBytes();
        // Byte 0 is the delete mark, which a rewrite keeps.
        for (size_t i = 1; i < m_before.size();) {
            if (after[i] == m_before[i]) {
                ++i;
                continue;
            }
            size_t last = i;
            for (size_t j = i + 1; j < m_before.size() && j - last <= kJoinGap; ++j)
                if (after[j] != m_before[j]) last = j;
            m_spans.push_back({recno, uint32_t(i), uint32_t(last + 1 - i), m_bytes.size()});
            m_bytes.insert(m_bytes.end(), after + i, after + last + 1);
            i = last + 1;
        }
        m_rows.push_back(recno);
        if (look) look(m_cursor);
    }
    m_cursor.cancel();
    return s;
}

db::Status TableRewrite::write() {
    if (m_spans.empty()) return {};
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const Span& a, const Span& b) { return a.recno < b.recno; });
    size_t next = 0;
    return m_cursor.table().rewriteRows([&](uint32_t recno, uint8_t* record) -> db::Status {
        for (; next < m_spans.size() && m_spans[next].recno <= recno; ++next) {
            const Span& span = m_spans[next];
            if (span.recno == recno)
                std::memcpy(record + span.offset, m_bytes.data() + span.at, span.length);
        }
        return {};
    });
}

}  // namespace tolvenix
