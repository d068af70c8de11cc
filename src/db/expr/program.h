#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tolvenix/db/expression.h"

namespace tolvenix::db::expr {

enum class OpCode : uint8_t {
    // Field loads: a = field offset in the record, b = field length.
    FieldChar,
    FieldNumeric,
    FieldInteger,
    FieldDouble,
    FieldCurrency,
    FieldDate,
    FieldDateTime,
    FieldLogical,
    Today,
    // Character results (x, y, z: source registers).
    Concat,
    ConcatTrim,
    Upper,
    Lower,
    Substr,  // x string, y start, z length (z = kNone: to the end)
    Left,    // x string, y count
    Right,   // x string, y count
    RTrim,
    LTrim,
    AllTrim,
    Str,       // x number, a width, b decimals
    StrField,  // STR(field, y) of the numeric field at a, b bytes long: a load and Str in one
    Dtos,
    DtosField,  // DTOS() of the date field at a (b = 8): a load and Dtos in one
    Dtoc,
    LogicalText,  // x logical; a, b: the bytes for true and false
    // Numeric results.
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Val,
    Len,
    DateNumber,  // a date as its Julian day number
    // Date results.
    DatePlus,   // x date, y number
    DateMinus,  // x date, y number
    DateDiff,   // number = x date - y date
    Ctod,
    // Logical results; sub is the Comparison.
    CompareChar,
    CompareNumber,
    CompareDate,
    CompareLogical,
    Contains,
    Not,
    EmptyChar,
    EmptyNumber,
    EmptyDate,
    // Control flow: a = target instruction.
    CopyLogical,
    JumpIfFalse,  // x logical
    JumpIfTrue,
    Jump,
    // IIF: x condition, y then, z else.
    SelectChar,
    SelectNumber,
    SelectDate,
    SelectLogical,
};

enum class Comparison : uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

constexpr uint16_t kNone = 0xFFFF;

struct Instruction {
    OpCode code;
    Comparison sub = Comparison::Equal;
    uint16_t dst = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = kNone;
    uint32_t a = 0;
    uint32_t b = 0;
};

// A character value: a view of the record, of a constant, or of the register's own buffer.
struct CharRegister {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t bufferOffset = 0;  // into the arena; buffer is set when the program is finished
    uint32_t capacity = 0;
    uint8_t* buffer = nullptr;
    bool constant = false;  // data is the buffer, filled at compile time
};

// DATE(): today's Julian day number from the installed clock.
int32_t today();

}  // namespace tolvenix::db::expr

namespace tolvenix::db {

// The compiled program: instructions over typed registers, all sized at compile time so that
// evaluation allocates nothing.
struct CompiledExpression {
    std::string text;
    ValueType type = ValueType::Logical;
    uint16_t result = 0;  // register of the result
    uint16_t keyLength = 0;
    bool integerKey = false;     // a bare Integer field: the 4-byte index key of that type
    uint32_t dateTimeField = 0;  // offset of a bare DateTime field, keyed with its time

    std::vector<expr::Instruction> code;
    std::vector<double> numbers;
    std::vector<int32_t> dates;
    std::vector<uint8_t> logicals;
    std::vector<expr::CharRegister> chars;
    std::vector<uint8_t> arena;  // buffers of computed character registers, then constants
    uint8_t upper[256] = {};
    uint8_t lower[256] = {};

    // Points the registers at their buffers; called once after code generation.
    void finish();
    void run(const uint8_t* record);
};

}  // namespace tolvenix::db
