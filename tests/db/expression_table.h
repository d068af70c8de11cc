/*
 * A test helper that builds a record layout from a short field-list string and keeps one record
 * buffer for it, so expression tests can compile against `layout` and evaluate against `data()`.
 * The constructor parses the list, finishes the layout and blanks the row. `set` and `setBinary`
 * then write single fields in place. `clear` resets the whole row between cases.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tolvenix/db/field.h"

namespace tolvenix::db::testing {

// A hand-built record layout with one record buffer, for expression tests.
// Fields are written "NAME C10, INVOICE N10, RATE N10.5, DATE D, FLAG L, COUNT I".
class ExpressionTable {
public:
    // Each comma-separated item is a name, one blank, then a type letter with an optional width
    // and decimals. For example, "RATE N10.5" gives type 'N', width "10" and 5 decimals. "DATE D"
    // has no digits, so its width comes from defaultLength (8). The letter itself is cast to
    // FieldType.
    explicit ExpressionTable(std::string_view fields) {
        size_t at = 0;
        while (at < fields.size()) {
            size_t end = fields.find(',', at);
            if (end == std::string_view::npos) end = fields.size();
            std::string_view item = fields.substr(at, end - at);
            while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
            const size_t space = item.find(' ');
            FieldDef f;
            f.name = std::string(item.substr(0, space));
            std::string_view type = item.substr(space + 1);
            f.type = static_cast<FieldType>(type[0]);
            const size_t point = type.find('.');
            // When there is no point, the width runs to the end of the type text. When there is a
            // point, it stops just before the point.
            const std::string size(
                type.substr(1, point == std::string_view::npos ? type.npos : point - 1));
            if (point != std::string_view::npos)
                f.decimals = std::stoi(std::string(type.substr(point + 1)));
            f.length = size.empty() ? defaultLength(f.type) : std::stoi(size);
            layout.fields.push_back(f);
            // Skipping past the comma, or one past the end for the last item, ends the loop.
            at = end + 1;
        }
        // clear() reads layout.offsets and recordLength, so the layout must be finished before the
        // row is blanked.
        layout.computeOffsets();
        clear();
    }

    // A new row: text blank, binary fields zero.
    void clear() {
        // Text fields hold blanks when empty, but binary fields must read as zero, so they are
        // overwritten after the blank fill.
        record.assign(layout.recordLength, ' ');
        for (size_t i = 0; i < layout.fields.size(); ++i)
            if (isBinary(layout.fields[i].type))
                std::memset(&record[layout.offsets[i]], 0, layout.fields[i].length);
    }

    // Stores a value as the DBF keeps it: Char left-aligned, Numeric right-aligned, Date as
    // "YYYYMMDD", Logical as its letter; given as code-page bytes.
    ExpressionTable& set(std::string_view name, std::string_view value) {
        // The field is blanked first, so a shorter value leaves blank padding. A longer value is
        // cut to the field width. For example, "150" in an N10 field lands as seven blanks and
        // then "150".
        const int i = layout.findField(name);
        const FieldDef& f = layout.fields.at(i);
        uint8_t* p = &record[layout.offsets[i]];
        std::memset(p, ' ', f.length);
        const size_t n = value.size() < f.length ? value.size() : f.length;
        // Only Numeric and Float are right-aligned. Every other type, Date and Logical included,
        // is copied from the field's start.
        if (f.type == FieldType::Numeric || f.type == FieldType::Float)
            std::memcpy(p + f.length - n, value.data(), n);
        else
            std::memcpy(p, value.data(), n);
        return *this;
    }

    template <class T>
    ExpressionTable& setBinary(std::string_view name, T value) {
        const int i = layout.findField(name);
        std::memcpy(&record[layout.offsets[i]], &value, sizeof value);
        return *this;
    }

    const uint8_t* data() const { return record.data(); }

    RecordLayout layout;
    // One row, recordLength bytes long, which data() hands to the evaluators.
    std::vector<uint8_t> record;

private:
    // These types hold raw bytes rather than text, so clear() zeroes them instead of leaving
    // blanks.
    static bool isBinary(FieldType t) {
        return t == FieldType::Integer || t == FieldType::Double || t == FieldType::Currency ||
               t == FieldType::DateTime;
    }
    // Used only when the type letter has no width digits after it. Types not listed here, Logical
    // among them, get 1.
    static uint16_t defaultLength(FieldType t) {
        switch (t) {
            case FieldType::Date:
            case FieldType::Double:
            case FieldType::Currency:
            case FieldType::DateTime:
                return 8;
            case FieldType::Integer:
                return 4;
            case FieldType::Memo:
                return 10;
            default:
                return 1;
        }
    }
};

}  // namespace tolvenix::db::testing
