#include "tolvenix/db/field.h"

#include <cctype>

namespace tolvenix::db {

int RecordLayout::findField(std::string_view name) const {
    // Names are stored in upper case and nearly always asked for so: the plain comparison
    // first, and without the locale's toupper (field names are ASCII).
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i].name;
        if (f.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < f.size() && same; ++k) same = upper(f[k]) == upper(name[k]);
        if (same) return static_cast<int>(i);
    }
    return -1;
}

void RecordLayout::computeOffsets() {
    offsets.clear();
    uint32_t at = 1;
    for (const FieldDef& f : fields) {
        offsets.push_back(at);
        at += f.length;
    }
    recordLength = at;
}

}  // namespace tolvenix::db
