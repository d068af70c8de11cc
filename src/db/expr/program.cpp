/*
 * Evaluates a CompiledExpression against one raw record buffer. run() walks the instruction vector
 * with a program counter, reading and writing four typed register files (numbers, dates, logicals,
 * character registers) through each instruction's dst, x, y and z, and it takes field bytes
 * straight from the record at offset a with length b. Most character registers are views: field
 * loads, substrings and trims only repoint data and length. Operations that build new text write
 * into the register's own arena buffer, which finish() must have set up before the first run.
 * Jumps set the counter to an absolute instruction index.
 */
#include "expr/program.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "expr/numeric_text.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/field.h"

namespace tolvenix::db {
namespace {

using expr::CharRegister;
using expr::Comparison;
using expr::Instruction;
using expr::OpCode;

// Byte order with the shorter value padded with blanks: trailing blanks never decide.
int compareBlankPadded(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn) {
    // The common prefix decides first. If it is equal, the longer side's extra bytes are compared
    // against a blank, and a byte below blank makes that side smaller. "AB" against "AB  " gives
    // 0, and "AB" against "ABC" gives -1 because 'C' is above ' '.
    const uint32_t common = an < bn ? an : bn;
    if (common > 0) {
        const int c = std::memcmp(a, b, common);
        if (c != 0) return c;
    }
    if (an > bn) {
        for (uint32_t i = common; i < an; ++i)
            if (a[i] != ' ') return a[i] < ' ' ? -1 : 1;
    } else {
        for (uint32_t i = common; i < bn; ++i)
            if (b[i] != ' ') return b[i] < ' ' ? 1 : -1;
    }
    return 0;
}

// Maps a three-way order (negative, zero, positive) to the truth of one comparison; the final
// false covers values outside the enum.
bool holds(Comparison how, int order) {
    switch (how) {
        case Comparison::Equal:
            return order == 0;
        case Comparison::NotEqual:
            return order != 0;
        case Comparison::Less:
            return order < 0;
        case Comparison::LessEqual:
            return order <= 0;
        case Comparison::Greater:
            return order > 0;
        case Comparison::GreaterEqual:
            return order >= 0;
    }
    return false;
}

// A three-way order built from operator< alone, shared by the numeric, date and logical
// comparisons.
template <class T>
int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A count or position given as a number, clamped to 0..limit.
uint32_t clampCount(double value, uint32_t limit) {
    // Fractions are truncated toward zero, so 2.9 gives 2; zero, negative values and NaN all give
    // 0, and anything at or above limit gives limit.
    if (!(value > 0)) return 0;  // also NaN
    if (value >= limit) return limit;
    return static_cast<uint32_t>(value);
}

template <class T>
T readLittle(const uint8_t* p) {
    T v;
    // memcpy also copes with field offsets that are not aligned for T.
    std::memcpy(&v, p, sizeof v);  // the engine runs on little-endian machines only
    return v;
}

// A zero-length value counts as blank, so EMPTY of an empty string is true.
bool isBlank(const uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

}  // namespace

// Buffers are stored as offsets and turned into pointers only here, because the arena vector may
// move while it grows during code generation. This must run once the arena has reached its final
// size, before run().
void CompiledExpression::finish() {
    for (CharRegister& r : chars) {
        r.buffer = arena.data() + r.bufferOffset;
        if (r.constant) r.data = r.buffer;
    }
}

void CompiledExpression::run(const uint8_t* record) {
    const Instruction* ops = code.data();
    const size_t count = code.size();
    double* num = numbers.data();
    int32_t* day = dates.data();
    uint8_t* logic = logicals.data();
    CharRegister* str = chars.data();

    for (size_t pc = 0; pc < count;) {
        const Instruction& op = ops[pc++];
        switch (op.code) {
            // No copy: the register views the record, so it is valid only while that record buffer
            // lives.
            case OpCode::FieldChar:
                str[op.dst].data = record + op.a;
                str[op.dst].length = op.b;
                break;
            case OpCode::FieldNumeric:
                num[op.dst] = expr::parseNumber(record + op.a, op.b);
                break;
            case OpCode::FieldInteger:
                num[op.dst] = readLittle<int32_t>(record + op.a);
                break;
            case OpCode::FieldDouble:
                num[op.dst] = readLittle<double>(record + op.a);
                break;
            case OpCode::FieldCurrency:
                // The field is a 64-bit integer scaled by 10000: a stored 123456 reads as 12.3456.
                num[op.dst] = static_cast<double>(readLittle<int64_t>(record + op.a)) / 10000.0;
                break;
            case OpCode::FieldDate:
                day[op.dst] = julianFromDbf(
                    std::string_view(reinterpret_cast<const char*>(record + op.a), 8));
                break;
            case OpCode::FieldDateTime: {
                // The first four bytes are taken as the Julian day; zero or negative becomes the
                // empty date 0.
                const int32_t julian = readLittle<int32_t>(record + op.a);
                day[op.dst] = julian > 0 ? julian : 0;
                break;
            }
            case OpCode::FieldLogical:
                logic[op.dst] = isTrueLogical(record[op.a]);
                break;
            case OpCode::Today:
                day[op.dst] = expr::today();
                break;

            // Both forms keep the length at l.length + r.length. ConcatTrim moves the left side's
            // trailing blanks after the right side: "AB  " with "CD" gives "ABCD  ". The
            // destination buffer must hold both lengths.
            case OpCode::Concat:
            case OpCode::ConcatTrim: {
                CharRegister& d = str[op.dst];
                const CharRegister& l = str[op.x];
                const CharRegister& r = str[op.y];
                uint32_t kept = l.length;
                if (op.code == OpCode::ConcatTrim)
                    while (kept > 0 && l.data[kept - 1] == ' ') --kept;
                if (kept) std::memcpy(d.buffer, l.data, kept);
                if (r.length) std::memcpy(d.buffer + kept, r.data, r.length);
                const uint32_t total = l.length + r.length;
                if (total > kept + r.length)
                    std::memset(d.buffer + kept + r.length, ' ', total - kept - r.length);
                d.data = d.buffer;
                d.length = total;
                break;
            }
            case OpCode::Upper:
            case OpCode::Lower: {
                CharRegister& d = str[op.dst];
                const CharRegister& s = str[op.x];
                // A byte-for-byte translation through the two 256-entry tables held in the
                // program; the length never changes.
                const uint8_t* map = op.code == OpCode::Upper ? upper : lower;
                for (uint32_t i = 0; i < s.length; ++i) d.buffer[i] = map[s.data[i]];
                d.data = d.buffer;
                d.length = s.length;
                break;
            }
            case OpCode::Substr: {
                const CharRegister& s = str[op.x];
                // start is clamped to 1..length+1, so 0 or a negative start acts as 1, and a start
                // past the end gives an empty view. For a 5-byte value, SUBSTR(s, 4, 10) gives
                // start 4, available 2 and take 2.
                uint32_t start = clampCount(num[op.y], s.length + 1);
                if (start < 1) start = 1;
                uint32_t available = s.length + 1 - start;
                uint32_t take = op.z == expr::kNone ? available : clampCount(num[op.z], available);
                str[op.dst].data = s.data + (start - 1);
                str[op.dst].length = take;
                break;
            }
            case OpCode::Left: {
                const CharRegister& s = str[op.x];
                str[op.dst].data = s.data;
                str[op.dst].length = clampCount(num[op.y], s.length);
                break;
            }
            case OpCode::Right: {
                const CharRegister& s = str[op.x];
                const uint32_t take = clampCount(num[op.y], s.length);
                // take never exceeds length, so the view begins at or after the start of the
                // source.
                str[op.dst].data = s.data + (s.length - take);
                str[op.dst].length = take;
                break;
            }
            case OpCode::RTrim:
            case OpCode::LTrim:
            case OpCode::AllTrim: {
                const CharRegister& s = str[op.x];
                // Trims only narrow the view; an all-blank value ends with begin equal to end and
                // length 0.
                uint32_t begin = 0, end = s.length;
                if (op.code != OpCode::RTrim)
                    while (begin < end && s.data[begin] == ' ') ++begin;
                if (op.code != OpCode::LTrim)
                    while (end > begin && s.data[end - 1] == ' ') --end;
                str[op.dst].data = s.data + begin;
                str[op.dst].length = end - begin;
                break;
            }
            case OpCode::Str: {
                CharRegister& d = str[op.dst];
                // formatStr writes exactly a bytes, which becomes the length here.
                expr::formatStr(num[op.x], static_cast<int>(op.a), static_cast<int>(op.b),
                                d.buffer);
                d.data = d.buffer;
                d.length = op.a;
                break;
            }
            case OpCode::StrField: {
                CharRegister& d = str[op.dst];
                // The exact text path is tried first; when it refuses, the field is parsed and
                // formatted with 0 decimals. Here the width is in y, not a.
                if (!expr::wholeNumberStr(record + op.a, op.b, op.y, d.buffer))
                    expr::formatStr(expr::parseNumber(record + op.a, op.b), op.y, 0, d.buffer);
                d.data = d.buffer;
                d.length = op.y;
                break;
            }
            case OpCode::Dtos: {
                CharRegister& d = str[op.dst];
                julianToDbf(day[op.x], reinterpret_cast<char*>(d.buffer));
                d.data = d.buffer;
                d.length = 8;
                break;
            }
            case OpCode::DtosField: {
                CharRegister& d = str[op.dst];
                normalizedDbfDate(reinterpret_cast<const char*>(record + op.a),
                                  reinterpret_cast<char*>(d.buffer));
                d.data = d.buffer;
                d.length = 8;
                break;
            }
            case OpCode::Dtoc: {
                CharRegister& d = str[op.dst];
                expr::formatMdy(day[op.x], d.buffer);
                d.data = d.buffer;
                d.length = 10;
                break;
            }
            case OpCode::LogicalText: {
                CharRegister& d = str[op.dst];
                // a and b hold the byte values for true and false, chosen at code generation.
                d.buffer[0] = static_cast<uint8_t>(logic[op.x] ? op.a : op.b);
                d.data = d.buffer;
                d.length = 1;
                break;
            }

            case OpCode::Add:
                num[op.dst] = num[op.x] + num[op.y];
                break;
            case OpCode::Subtract:
                num[op.dst] = num[op.x] - num[op.y];
                break;
            case OpCode::Multiply:
                num[op.dst] = num[op.x] * num[op.y];
                break;
            case OpCode::Divide:
                // A row must not stop a filter or an index: division by zero gives 0.
                num[op.dst] = num[op.y] != 0 ? num[op.x] / num[op.y] : 0.0;
                break;
            case OpCode::Negate:
                num[op.dst] = -num[op.x];
                break;
            case OpCode::Val:
                num[op.dst] = expr::parseNumber(str[op.x].data, str[op.x].length);
                break;
            case OpCode::Len:
                num[op.dst] = str[op.x].length;
                break;
            case OpCode::DateNumber:
                num[op.dst] = day[op.x];
                break;

            case OpCode::DatePlus:
            case OpCode::DateMinus: {
                const int32_t d = day[op.x];
                // The day count is truncated toward zero, so 2.9 adds 2. A NaN sum fails the range
                // test and gives the empty date, and 5373484 is the exclusive upper bound.
                double n = std::trunc(num[op.y]);
                if (op.code == OpCode::DateMinus) n = -n;
                const double sum = d + n;
                // The empty date stays empty; results outside the calendar become empty too.
                day[op.dst] =
                    (d <= 0 || !(sum > 0 && sum < 5373484)) ? 0 : static_cast<int32_t>(sum);
                break;
            }
            case OpCode::DateDiff:
                // The subtraction is done in double, so it cannot overflow int32; an empty date
                // takes part as day 0.
                num[op.dst] = static_cast<double>(day[op.x]) - static_cast<double>(day[op.y]);
                break;
            case OpCode::Ctod:
                day[op.dst] = expr::parseMdy(str[op.x].data, str[op.x].length);
                break;

            case OpCode::CompareChar: {
                const CharRegister& l = str[op.x];
                const CharRegister& r = str[op.y];
                // Blank padding makes "AB" = "AB  " true.
                logic[op.dst] =
                    holds(op.sub, compareBlankPadded(l.data, l.length, r.data, r.length));
                break;
            }
            case OpCode::CompareNumber:
                logic[op.dst] = holds(op.sub, order(num[op.x], num[op.y]));
                break;
            case OpCode::CompareDate:
                logic[op.dst] = holds(op.sub, order(day[op.x], day[op.y]));
                break;
            case OpCode::CompareLogical:
                logic[op.dst] = holds(op.sub, order(logic[op.x], logic[op.y]));
                break;
            case OpCode::Contains: {
                // x is the value searched for and y the value searched in; an empty search value
                // is never found.
                const CharRegister& needle = str[op.x];
                const CharRegister& hay = str[op.y];
                const std::string_view h(reinterpret_cast<const char*>(hay.data), hay.length);
                const std::string_view n(reinterpret_cast<const char*>(needle.data), needle.length);
                logic[op.dst] = !n.empty() && h.find(n) != std::string_view::npos;
                break;
            }
            case OpCode::Not:
                logic[op.dst] = !logic[op.x];
                break;
            case OpCode::EmptyChar:
                logic[op.dst] = isBlank(str[op.x].data, str[op.x].length);
                break;
            case OpCode::EmptyNumber:
                logic[op.dst] = num[op.x] == 0;
                break;
            case OpCode::EmptyDate:
                // Zero and negative day numbers both count as the empty date.
                logic[op.dst] = day[op.x] <= 0;
                break;

            case OpCode::CopyLogical:
                logic[op.dst] = logic[op.x];
                break;
            // The target a is an absolute instruction index; a target equal to the code size ends
            // the loop.
            case OpCode::JumpIfFalse:
                if (!logic[op.x]) pc = op.a;
                break;
            case OpCode::JumpIfTrue:
                if (logic[op.x]) pc = op.a;
                break;
            case OpCode::Jump:
                pc = op.a;
                break;

            case OpCode::SelectChar: {
                // The condition picks the source register by index; for characters only the view
                // is copied, not the bytes.
                const CharRegister& s = str[logic[op.x] ? op.y : op.z];
                str[op.dst].data = s.data;
                str[op.dst].length = s.length;
                break;
            }
            case OpCode::SelectNumber:
                num[op.dst] = num[logic[op.x] ? op.y : op.z];
                break;
            case OpCode::SelectDate:
                day[op.dst] = day[logic[op.x] ? op.y : op.z];
                break;
            case OpCode::SelectLogical:
                logic[op.dst] = logic[logic[op.x] ? op.y : op.z];
                break;
        }
    }
}

}  // namespace tolvenix::db
