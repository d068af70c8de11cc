#include "billing/reports/code_book.h"

#include "core/data/money_field.h"

namespace tolvenix {

CodeBook::CodeBook(std::unique_ptr<db::Cursor> codes) : m_codes(std::move(codes)) {
    // A code book that cannot take its order finds no code (rather than another one), and
    // the run ends on that failure.
    if (!m_codes) return;
    if (db::Status s = m_codes->setIndex("CODE"); !s) {
        m_failure = s;
        m_codes.reset();
    }
}

const CodeInfo& CodeBook::find(const std::string& code) {
    auto known = m_known.find(code);
    if (known != m_known.end()) return known->second;
    CodeInfo info;
    if (m_codes && !code.empty()) {
        auto found = m_codes->seek(db::IndexKey::text(code));
        // Costs and graph category: damage ends the run as a failed search does.
        double numbers[3] = {};
        db::Status read = found.status();
        if (read && *found)
            read = ReadNumbers(*m_codes, {"STD_COST", "AVG_COST", "GRAPH_CAT"}, numbers);
        if (!read && m_failure) m_failure = read;
        if (read && *found) {
            db::Cursor& c = *m_codes;
            info.found = true;
            info.type = c.asString("CODE_TYPE");
            info.desc = QString::fromStdString(c.asString("DESC"));
            info.gl = QString::fromStdString(c.asString("GL"));
            info.glInventory = QString::fromStdString(c.asString("GL_INV"));
            info.glCogs = QString::fromStdString(c.asString("GL_COGS"));
            info.stdCost = numbers[0];
            info.avgCost = numbers[1];
            info.inventory = c.asBool("INVENTORY");
            info.graphCategory = int(numbers[2]);
        }
    }
    return m_known.emplace(code, std::move(info)).first->second;
}

}  // namespace tolvenix
