#include "billing/table_rewrite.h"

#include <algorithm>
#include <cstring>

namespace tolvenix {

namespace {

// Changed bytes closer than this go into one span: a span costs more than a few equal bytes.
constexpr size_t kJoinGap = 8;

// The first byte from `i` on where `a` and `b` differ, else `n`: eight bytes a step, as most of
// a long row is unchanged.
size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t i, size_t n) {
    for (; i + 8 <= n; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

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
        const uint8_t* before = m_before.data();
        const size_t n = m_before.size();
        // Byte 0 is the delete mark, which a rewrite keeps.
        for (size_t i = firstDifference(before, after, 1, n); i < n;) {
            size_t last = i;
            size_t next = firstDifference(before, after, last + 1, n);
            for (; next < n && next - last <= kJoinGap;
                 next = firstDifference(before, after, last + 1, n))
                last = next;
            m_spans.push_back({recno, uint32_t(i), uint32_t(last + 1 - i), m_bytes.size()});
            m_bytes.insert(m_bytes.end(), after + i, after + last + 1);
            i = next;
        }
        m_rows.push_back(recno);
        if (look) look(m_cursor);
    }
    m_cursor.cancel();
    return s;
}

db::Status TableRewrite::stage(db::SwapSet& set) {
    if (m_spans.empty()) return {};
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const Span& a, const Span& b) { return a.recno < b.recno; });
    size_t next = 0;
    db::Status s = m_cursor.table().stageRewrite(
        [&](uint32_t recno, uint8_t* record) -> db::Status {
            for (; next < m_spans.size() && m_spans[next].recno <= recno; ++next) {
                const Span& span = m_spans[next];
                if (span.recno == recno)
                    std::memcpy(record + span.offset, m_bytes.data() + span.at, span.length);
            }
            return {};
        },
        set);
    m_staged = s.ok();
    return s;
}

db::Status TableRewrite::end(db::Status swapped) {
    if (!m_staged) return {};
    m_staged = false;
    return m_cursor.table().endRewrite(std::move(swapped));
}

}  // namespace tolvenix
