#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expr/ast.h"
#include "expr/program.h"
#include "tolvenix/db/codepage.h"
#include "tolvenix/db/field.h"

namespace tolvenix::db::expr {

// Type-checks the parsed expression and writes its program: one register per node, sized at
// compile time, and jumps for AND, OR and IIF so that only the needed side is evaluated.
class Compiler {
public:
    Compiler(const RecordLayout& layout, CompiledExpression& program);
    bool compile(const Node& root);
    const std::string& error() const { return m_error; }

    struct Value {
        ValueType type = ValueType::Logical;
        uint16_t reg = 0;
    };

private:
    bool emit(const Node& node, Value* out);
    bool emitField(const Node& node, Value* out);
    bool emitUnary(const Node& node, Value* out);
    bool emitBinary(const Node& node, Value* out);
    bool emitLogicalJunction(const Node& node, Value* out);
    bool emitComparison(const Node& node, const Value& left, const Value& right, Value* out);
    bool emitSum(const Node& node, const Value& left, const Value& right, Value* out);
    // Functions (functions.cpp).
    bool emitCall(const Node& node, Value* out);
    bool emitIif(const Node& node, Value* out);
    bool emitStr(const Node& node, Value* out);
    bool emitEmpty(const Node& node, Value* out);
    bool emitTransform(const Node& node, Value* out);
    bool emitArguments(const Node& node, Value* values);
    bool expectArguments(const Node& node, size_t least, size_t most);
    bool expectType(const Node& node, size_t index, const Value& value, ValueType type);
    bool constantArgument(const Node& node, size_t index, double* value);

    // Registers.
    bool newRegister(ValueType type, uint32_t capacity, Value* out, size_t position);
    bool constantText(std::string_view text, Value* out, size_t position);
    bool constantNumber(double value, Value* out, size_t position);
    // A computed character register gets its own buffer in the arena.
    bool giveBufferFor(const Value& value);
    uint32_t capacityOf(const Value& value) const;
    Instruction& add(OpCode code, const Value& dst, uint16_t x = 0, uint16_t y = 0);

    bool fail(const std::string& message, size_t position);

    const RecordLayout& m_layout;
    CompiledExpression& m_program;
    std::string m_error;
};

const char* typeName(ValueType type);

}  // namespace tolvenix::db::expr
