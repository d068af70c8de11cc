#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

enum class ValueType { Character, Numeric, Date, Logical };

struct CompiledExpression;  // the program; private to the compiler

// An xBase expression (index key or filter) compiled once against a record layout and then
// evaluated on raw record bytes without allocating per row. Not thread-safe: evaluation uses
// scratch space inside the compiled program.
//
// The language: fields by name in any case (ALIAS->FIELD reads the field); literals 'text',
// "text", [text] (UTF-8 in the expression, stored in the code page), 12.5, .T./.F./TRUE/FALSE;
// + (joins text, adds numbers, date + days), - (text joined with the left side's trailing
// blanks moved to the end, subtraction, date - days, date - date), * and /; comparisons
// = == <> # != < <= > >= and $ (contained in); NOT .NOT. !, AND .AND., OR .OR.; functions
// UPPER LOWER SUBSTR LEFT RIGHT TRIM RTRIM LTRIM ALLTRIM SPACE STR DTOS DTOC CTOD VAL LEN DATE
// IIF EMPTY TRANSFORM(logical, 'L' or 'Y'). Text = and == compare whole values with trailing
// blanks ignored (never as a prefix); < and > compare code-page bytes, the shorter value
// padded with blanks.
class Expression {
public:
    // Errors (kind Expression) name the expression text.
    static Result<Expression> compile(std::string_view text, const RecordLayout& layout,
                                      const CodePage& codePage);

    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;
    ~Expression();

    const std::string& text() const;
    ValueType type() const;
    // Bytes of an index key: a character result's width on a blank record (at least 1), 8 for
    // numeric and date results, 1 for logical ones; 4 when the expression is just an Integer
    // field (the key other programs write for that field type).
    uint16_t keyLength() const;
    // The record bytes (offset, length) the value is computed from: two records alike in them
    // give the same value.
    std::vector<std::pair<uint32_t, uint32_t>> bytesRead() const;
    // The record bytes (offset, length) whose concatenation is the key, when the expression only
    // joins character fields and DTOS() of date fields with + and fills keyLength() exactly; a
    // record whose bytes there equal a key's carries that key (DTOS() gives a date field's bytes
    // as they are whenever they are bytes it can give). Empty for any other expression.
    std::vector<std::pair<uint32_t, uint32_t>> keyPieces() const;

    // The record's key in index encoding: character results as code-page bytes padded with
    // blanks (or cut) to keyLength(); numeric and date results (a date as its Julian day
    // number, 0 when empty; a bare DateTime field with the time as a day fraction) as the
    // 8-byte order-preserving double; a bare Integer field as big-endian value + 0x80000000;
    // logical as 'T' or 'F'.
    void evaluateKey(const uint8_t* record, uint8_t* out) const;
    // The evaluate functions expect the matching type(); on another type they give false, an
    // empty text, 0 and the empty date.
    bool evaluateLogical(const uint8_t* record) const;
    // Code-page bytes, not padded; the view may point into the record and stays valid until
    // the next evaluation or until the record buffer changes.
    std::string_view evaluateCharacter(const uint8_t* record) const;
    double evaluateNumeric(const uint8_t* record) const;
    // Julian day number, 0 for the empty date.
    int32_t evaluateDate(const uint8_t* record) const;

private:
    explicit Expression(std::unique_ptr<CompiledExpression> program);
    std::unique_ptr<CompiledExpression> m_program;
};

// Order-preserving 8-byte encoding of a double used by CDX numeric and date keys
// (-0.0 is stored as +0.0).
void encodeNumericKey(double value, uint8_t out[8]);
double decodeNumericKey(const uint8_t in[8]);
// The 4-byte key of an Integer field: big-endian value + 0x80000000.
void encodeIntegerKey(int32_t value, uint8_t out[4]);

// DATE() in expressions asks this function for today's Julian day number. By default it is the
// system's local date; the application installs its replaceable clock (nullptr restores the
// default).
using TodayFunction = int32_t (*)();
void setExpressionToday(TodayFunction today);

}  // namespace tolvenix::db
