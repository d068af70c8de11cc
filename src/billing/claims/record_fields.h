#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/expression.h"

namespace tolvenix {

// Reads fixed fields (or fixed expressions over them) from a row's stored bytes, for filters
// made from typed values: each expression is written by the program, never taken from input,
// and compiled once against the cursor's table.
class RecordFields {
public:
    // Compiles the expressions in order; ok() tells whether all of them compiled.
    RecordFields(db::Cursor& cursor, std::initializer_list<const char*> expressions);

    bool ok() const { return m_status.ok(); }
    const db::Status& status() const { return m_status; }

    // A character expression's code-page bytes without trailing blanks.
    std::string_view text(int index, const uint8_t* record) const;
    double number(int index, const uint8_t* record) const;
    bool logical(int index, const uint8_t* record) const;

    // Text typed by the user in the table's code page, for comparing with text().
    std::string encode(const QString& text) const;

private:
    db::CodePage m_codePage;
    std::vector<db::Expression> m_expressions;
    db::Status m_status;
};

}  // namespace tolvenix
