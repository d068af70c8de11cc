/*
 * Compiles each expression once against the cursor's layout and code page, then evaluates it on
 * raw record bytes inside filters. The index is the position in the constructor's list.
 * Compilation stops at the first failure and keeps its status, so later indexes have no
 * expression, and callers check ok() before evaluating.
 */
#include "billing/claims/record_fields.h"

namespace tolvenix {

RecordFields::RecordFields(db::Cursor& cursor, std::initializer_list<const char*> expressions)
    : m_codePage(cursor.table().codePage()) {
    for (const char* text : expressions) {
        auto compiled = db::Expression::compile(text, cursor.layout(), m_codePage);
        if (!compiled) {
            m_status = compiled.status();
            return;
        }
        m_expressions.push_back(std::move(*compiled));
    }
}

std::string_view RecordFields::text(int index, const uint8_t* record) const {
    std::string_view value = m_expressions[size_t(index)].evaluateCharacter(record);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return value;
}

double RecordFields::number(int index, const uint8_t* record) const {
    return m_expressions[size_t(index)].evaluateNumeric(record);
}

bool RecordFields::logical(int index, const uint8_t* record) const {
    return m_expressions[size_t(index)].evaluateLogical(record);
}

std::string RecordFields::encode(const QString& text) const {
    return m_codePage.fromUtf8(text.toStdString());
}

}  // namespace tolvenix
