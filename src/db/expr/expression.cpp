/*
 * Compiles expression text against a record layout and runs it over record bytes, giving typed
 * values or fixed-length index keys. compile parses, type-checks through Compiler, copies the code
 * page's case tables into the program and sets the key length. The evaluate methods run that same
 * program in place, so its registers hold the last record's values. keyPieces and bytesRead
 * inspect the emitted instructions to tell which record bytes a key or an evaluation uses, and
 * today's date comes from a replaceable function shared by all expressions.
 */
#include "tolvenix/db/expression.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

#include "expr/compiler.h"
#include "expr/parser.h"
#include "expr/program.h"
#include "tolvenix/db/date.h"

namespace tolvenix::db {
namespace {

// Local calendar date as a Julian day number, from tm's years since 1900 and zero-based month.
int32_t systemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return julianDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Swapped atomically so setExpressionToday can change it while expressions run; relaxed order, as
// only the pointer itself is shared.
std::atomic<TodayFunction> g_today{&systemToday};

// A record as a new row starts: text fields blank, binary fields zero.
std::vector<uint8_t> blankRecord(const RecordLayout& layout) {
    // Every byte starts as a space; binary field types are then zeroed where they fit inside the
    // record.
    std::vector<uint8_t> record(layout.recordLength, ' ');
    for (size_t i = 0; i < layout.fields.size() && i < layout.offsets.size(); ++i) {
        const FieldDef& f = layout.fields[i];
        const bool binary = f.type == FieldType::Integer || f.type == FieldType::Double ||
                            f.type == FieldType::Currency || f.type == FieldType::DateTime;
        if (binary && layout.offsets[i] + f.length <= record.size())
            std::memset(record.data() + layout.offsets[i], 0, f.length);
    }
    return record;
}

}  // namespace

namespace expr {
int32_t today() {
    return g_today.load(std::memory_order_relaxed)();
}
}  // namespace expr

// A null function restores the system clock.
void setExpressionToday(TodayFunction today) {
    g_today.store(today ? today : &systemToday, std::memory_order_relaxed);
}

Result<Expression> Expression::compile(std::string_view text, const RecordLayout& layout,
                                       const CodePage& codePage) {
    auto program = std::make_unique<CompiledExpression>();
    program->text = std::string(text);
    // Upper- and lower-case tables for all 256 byte values, taken from the code page.
    for (int b = 0; b < 256; ++b) {
        program->upper[b] = codePage.upper(static_cast<uint8_t>(b));
        program->lower[b] = codePage.lower(static_cast<uint8_t>(b));
    }
    auto failure = [&](const std::string& why) {
        return Status(ErrorKind::Expression,
                      "Invalid expression \"" + std::string(text) + "\": " + why);
    };

    expr::Parser parser(text, codePage);
    std::unique_ptr<expr::Node> root = parser.parse();
    if (!root) return failure(parser.error());
    expr::Compiler compiler(layout, *program);
    if (!compiler.compile(*root)) return failure(compiler.error());

    // Character keys run the program once on a blank record and take its result length, clamped to
    // 1..65535 so an empty result still gets a one-byte key; numeric keys take 4 bytes for a bare
    // Integer field, else 8.
    switch (program->type) {
        case ValueType::Character: {
            const std::vector<uint8_t> blank = blankRecord(layout);
            program->run(blank.data());
            const uint32_t width = program->chars[program->result].length;
            program->keyLength = static_cast<uint16_t>(std::clamp<uint32_t>(width, 1, 65535));
            break;
        }
        case ValueType::Numeric:
            program->keyLength = program->integerKey ? 4 : 8;
            break;
        case ValueType::Date:
            program->keyLength = 8;
            break;
        case ValueType::Logical:
            program->keyLength = 1;
            break;
    }
    return Expression(std::move(program));
}

Expression::Expression(std::unique_ptr<CompiledExpression> program)
    : m_program(std::move(program)) {}
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

const std::string& Expression::text() const {
    return m_program->text;
}
ValueType Expression::type() const {
    return m_program->type;
}
uint16_t Expression::keyLength() const {
    return m_program->keyLength;
}

// Lists the (offset, length) record ranges that, joined in order, form the character key, or
// nothing if the key is more than fields and DtosField loads joined with +. NAME (offset 1, length
// 20) + DTOS(BORN) at offset 21 gives (1,20) and (21,8), kept only when their total of 28 equals
// keyLength.
std::vector<std::pair<uint32_t, uint32_t>> Expression::keyPieces() const {
    const CompiledExpression& p = *m_program;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    if (p.type != ValueType::Character) return pieces;
    for (const expr::Instruction& op : p.code)
        if (op.code != expr::OpCode::FieldChar && op.code != expr::OpCode::DtosField &&
            op.code != expr::OpCode::Concat)
            return pieces;
    // With only those, every register is a character one: each value is traced back to the
    // last instruction before its use that set it, the left side of a join first.
    uint32_t total = 0;
    const auto trace = [&](const auto& self, uint16_t reg, size_t before) -> bool {
        // Walks backwards from before, so a register's last writer before its use is found; a
        // register that nothing wrote fails the trace.
        for (size_t i = before; i-- > 0;) {
            const expr::Instruction& op = p.code[i];
            if (op.dst != reg) continue;
            if (op.code == expr::OpCode::Concat)
                return self(self, op.x, i) && self(self, op.y, i);
            // DtosField yields 8 bytes; a field load takes its length from b.
            const uint32_t length = op.code == expr::OpCode::DtosField ? 8 : op.b;
            pieces.emplace_back(op.a, length);
            total += length;
            return true;
        }
        return false;
    };
    // A failed trace, or pieces whose total differs from the key length, leaves the list empty.
    if (!trace(trace, p.result, p.code.size()) || total != p.keyLength) pieces.clear();
    return pieces;
}

// One (offset, length) pair per field load, duplicates kept.
std::vector<std::pair<uint32_t, uint32_t>> Expression::bytesRead() const {
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    // Only the field loads read the record.
    for (const expr::Instruction& i : m_program->code) {
        switch (i.code) {
            case expr::OpCode::FieldChar:
            case expr::OpCode::FieldNumeric:
            case expr::OpCode::FieldInteger:
            case expr::OpCode::FieldDouble:
            case expr::OpCode::FieldCurrency:
            case expr::OpCode::FieldDate:
            case expr::OpCode::FieldDateTime:
            case expr::OpCode::FieldLogical:
            case expr::OpCode::DtosField:
            case expr::OpCode::StrField:
                ranges.emplace_back(i.a, i.b);
                break;
            default:
                break;
        }
    }
    // A datetime field as the whole expression also reads its 8 bytes for the time evaluateKey
    // adds.
    if (m_program->dateTimeField != 0) ranges.emplace_back(m_program->dateTimeField, 8);
    return ranges;
}

// Writes exactly keyLength bytes: text is cut or padded with spaces, so "AB" in a 4-byte key gives
// "AB  ".
void Expression::evaluateKey(const uint8_t* record, uint8_t* out) const {
    CompiledExpression& p = *m_program;
    switch (p.type) {
        case ValueType::Character: {
            const std::string_view value = evaluateCharacter(record);
            const size_t n = std::min<size_t>(value.size(), p.keyLength);
            if (n) std::memcpy(out, value.data(), n);
            std::memset(out + n, ' ', p.keyLength - n);
            return;
        }
        case ValueType::Numeric: {
            const double value = evaluateNumeric(record);
            if (p.integerKey)
                encodeIntegerKey(static_cast<int32_t>(value), out);
            else
                encodeNumericKey(value, out);
            return;
        }
        case ValueType::Date: {
            double value = evaluateDate(record);
            // For a datetime field with a nonzero date, bytes 4 to 7 hold milliseconds added as a
            // fraction of a day; 43200000 ms adds 0.5.
            if (p.dateTimeField != 0 && value != 0) {
                int32_t ms;
                std::memcpy(&ms, record + p.dateTimeField + 4, sizeof ms);
                value += static_cast<double>(ms) / 86400000.0;
            }
            encodeNumericKey(value, out);
            return;
        }
        case ValueType::Logical:
            out[0] = evaluateLogical(record) ? 'T' : 'F';
            return;
    }
}

// Each evaluate method returns false, empty or 0 without running when the expression has another
// type; otherwise it runs the program, which writes its registers despite const.
bool Expression::evaluateLogical(const uint8_t* record) const {
    CompiledExpression& p = *m_program;
    if (p.type != ValueType::Logical) return false;
    p.run(record);
    return p.logicals[p.result] != 0;
}

std::string_view Expression::evaluateCharacter(const uint8_t* record) const {
    CompiledExpression& p = *m_program;
    if (p.type != ValueType::Character) return {};
    p.run(record);
    const expr::CharRegister& r = p.chars[p.result];
    // The view points at register data that the next run may overwrite.
    return {reinterpret_cast<const char*>(r.data), r.length};
}

double Expression::evaluateNumeric(const uint8_t* record) const {
    CompiledExpression& p = *m_program;
    if (p.type != ValueType::Numeric) return 0.0;
    p.run(record);
    return p.numbers[p.result];
}

int32_t Expression::evaluateDate(const uint8_t* record) const {
    CompiledExpression& p = *m_program;
    if (p.type != ValueType::Date) return 0;
    p.run(record);
    return p.dates[p.result];
}

}  // namespace tolvenix::db
