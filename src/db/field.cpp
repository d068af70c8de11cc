#include "tolvenix/db/field.h"

#include <cctype>

namespace tolvenix::db {

int RecordLayout::findField(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i].name;
        if (f.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < f.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(f[k])) ==
                   std::toupper(static_cast<unsigned char>(name[k]));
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
