/*
 * Turns a parsed expression tree into a register program inside a CompiledExpression. emit walks
 * the tree depth-first: each node emits its children, takes a fresh register for its own value
 * from newRegister and appends an instruction through add. Registers live in per-type vectors of
 * the program, and computed or constant character registers also get a slice of the shared arena,
 * so every size is fixed at compile time. fail keeps the first failure's message while each emit
 * returns false up the tree, and compile then records the result register and its type.
 */
#include "expr/compiler.h"

#include <algorithm>

namespace tolvenix::db::expr {
namespace {

// Bounds that keep a hostile expression from asking for unbounded scratch memory.
constexpr uint32_t kMaxCharLength = 65535;
// Arena slices of all character registers together stay within 4 MiB; giveBufferFor refuses past
// that.
constexpr size_t kMaxArena = 4u << 20;
// Each per-type register vector stays below this count, so an index fits the 16-bit reg fields.
constexpr size_t kMaxRegisters = 60000;

// = and == both give Equal, as does any token not listed, such as $, whose Contains instruction is
// chosen separately.
Comparison comparisonOf(TokenKind op) {
    switch (op) {
        case TokenKind::NotEqual:
            return Comparison::NotEqual;
        case TokenKind::Less:
            return Comparison::Less;
        case TokenKind::LessEqual:
            return Comparison::LessEqual;
        case TokenKind::Greater:
            return Comparison::Greater;
        case TokenKind::GreaterEqual:
            return Comparison::GreaterEqual;
        default:
            return Comparison::Equal;  // = and ==
    }
}

// Spelling of an operator for error messages; tokens not listed print as ?.
const char* operatorText(TokenKind op) {
    switch (op) {
        case TokenKind::Plus:
            return "+";
        case TokenKind::Minus:
            return "-";
        case TokenKind::Star:
            return "*";
        case TokenKind::Slash:
            return "/";
        case TokenKind::Equal:
            return "=";
        case TokenKind::ExactEqual:
            return "==";
        case TokenKind::NotEqual:
            return "<>";
        case TokenKind::Less:
            return "<";
        case TokenKind::LessEqual:
            return "<=";
        case TokenKind::Greater:
            return ">";
        case TokenKind::GreaterEqual:
            return ">=";
        case TokenKind::Contains:
            return "$";
        case TokenKind::And:
            return "AND";
        case TokenKind::Or:
            return "OR";
        case TokenKind::Not:
            return "NOT";
        default:
            return "?";
    }
}

}  // namespace

// The type's name for messages such as "type mismatch: numeric + date".
const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Character:
            return "character";
        case ValueType::Numeric:
            return "numeric";
        case ValueType::Date:
            return "date";
        case ValueType::Logical:
            return "logical";
    }
    return "?";
}

Compiler::Compiler(const RecordLayout& layout, CompiledExpression& program)
    : m_layout(layout), m_program(program) {}

// Later failures leave the first message in place; the position is shown one-based, so an offset
// of 4 prints as "at position 5".
bool Compiler::fail(const std::string& message, size_t position) {
    if (m_error.empty()) m_error = message + " at position " + std::to_string(position + 1);
    return false;
}

// Visual FoxPro tables of a database keep long field names in the database container; the
// table itself holds their first 10 characters, which the index expressions' long names
// then stand for.
static int findField(const RecordLayout& layout, std::string_view name) {
    // A name not found and longer than 10 characters is tried again by its first 10, so
    // CUSTOMERNUMBER matches a field CUSTOMERNU.
    int index = layout.findField(name);
    if (index < 0 && name.size() > 10) index = layout.findField(name.substr(0, 10));
    return index;
}

// Emits the whole tree, then records which register holds the result and its type.
bool Compiler::compile(const Node& root) {
    Value result;
    if (!emit(root, &result)) return false;
    m_program.type = result.type;
    m_program.result = result.reg;
    // A bare field as the whole expression marks integer keys and datetime fields; emit has
    // already rejected unknown names, so index is valid here.
    if (root.kind == Node::Kind::Field) {
        const int index = findField(m_layout, root.name);
        const FieldType fieldType = m_layout.fields[index].type;
        m_program.integerKey = fieldType == FieldType::Integer;
        // The datetime field's offset is kept so key evaluation can add its time of day to the
        // date.
        if (fieldType == FieldType::DateTime) m_program.dateTimeField = m_layout.offsets[index];
    }
    m_program.finish();
    return true;
}

// Appends a zeroed register of the given type and returns its index in out; capacity only matters
// for character registers, which get no buffer here.
bool Compiler::newRegister(ValueType type, uint32_t capacity, Value* out, size_t position) {
    out->type = type;
    size_t index = 0;
    switch (type) {
        case ValueType::Numeric:
            index = m_program.numbers.size();
            m_program.numbers.push_back(0.0);
            break;
        case ValueType::Date:
            index = m_program.dates.size();
            m_program.dates.push_back(0);
            break;
        case ValueType::Logical:
            index = m_program.logicals.size();
            m_program.logicals.push_back(0);
            break;
        case ValueType::Character: {
            // Capacity above 65535 fails before anything is appended, for example two 40000-byte
            // fields joined with +.
            if (capacity > kMaxCharLength)
                return fail("character value longer than " + std::to_string(kMaxCharLength),
                            position);
            index = m_program.chars.size();
            CharRegister r;
            r.capacity = capacity;
            m_program.chars.push_back(r);
            break;
        }
    }
    // Indexes 0 to 59999 pass, which fit the uint16_t cast below.
    if (index >= kMaxRegisters) return fail("expression too large", position);
    out->reg = static_cast<uint16_t>(index);
    return true;
}

// Reserves capacity bytes at the arena's end, filled with spaces, and records where they start;
// returns false without a message when the arena would pass kMaxArena, so callers report it.
bool Compiler::giveBufferFor(const Value& value) {
    CharRegister& r = m_program.chars[value.reg];
    if (m_program.arena.size() + r.capacity > kMaxArena) return false;
    r.bufferOffset = static_cast<uint32_t>(m_program.arena.size());
    m_program.arena.resize(m_program.arena.size() + r.capacity, ' ');
    return true;
}

bool Compiler::constantText(std::string_view text, Value* out, size_t position) {
    if (!newRegister(ValueType::Character,
                     static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxCharLength + 1)), out,
                     position))
        return false;
    if (!giveBufferFor(*out)) return fail("expression too large", position);
    CharRegister& r = m_program.chars[out->reg];
    std::copy(text.begin(), text.end(), m_program.arena.begin() + r.bufferOffset);
    // A constant's bytes are written once here, and its length equals its capacity.
    r.constant = true;
    r.length = r.capacity;
    return true;
}

bool Compiler::constantNumber(double value, Value* out, size_t position) {
    if (!newRegister(ValueType::Numeric, 0, out, position)) return false;
    m_program.numbers[out->reg] = value;
    return true;
}

// Character capacity, or 0 for other types, so sums of capacities count only text.
uint32_t Compiler::capacityOf(const Value& value) const {
    return value.type == ValueType::Character ? m_program.chars[value.reg].capacity : 0;
}

// Returns the new instruction so callers can set a, b or sub; the reference holds only until the
// next add, since push_back may move the vector.
Instruction& Compiler::add(OpCode code, const Value& dst, uint16_t x, uint16_t y) {
    Instruction i;
    i.code = code;
    i.dst = dst.reg;
    i.x = x;
    i.y = y;
    m_program.code.push_back(i);
    return m_program.code.back();
}

// Literals become registers set at compile time with no instruction, so running them costs
// nothing.
bool Compiler::emit(const Node& node, Value* out) {
    switch (node.kind) {
        case Node::Kind::Number:
            return constantNumber(node.number, out, node.position);
        case Node::Kind::String:
            return constantText(node.text, out, node.position);
        case Node::Kind::Logical:
            if (!newRegister(ValueType::Logical, 0, out, node.position)) return false;
            m_program.logicals[out->reg] = node.logical ? 1 : 0;
            return true;
        case Node::Kind::Field:
            return emitField(node, out);
        case Node::Kind::Unary:
            return emitUnary(node, out);
        case Node::Kind::Binary:
            return emitBinary(node, out);
        case Node::Kind::Call:
            return emitCall(node, out);
    }
    return fail("unsupported expression", node.position);
}

bool Compiler::emitField(const Node& node, Value* out) {
    const int index = findField(m_layout, node.name);
    if (index < 0 || static_cast<size_t>(index) >= m_layout.offsets.size())
        return fail("unknown field " + std::string(node.name), node.position);
    const FieldDef& field = m_layout.fields[index];
    const uint32_t offset = m_layout.offsets[index];
    // A field must lie inside the record and not start at offset 0; with 50-byte records, a
    // 10-byte field at offset 45 fails since 55 > 50.
    if (offset + field.length > m_layout.recordLength || offset == 0)
        return fail("field " + field.name + " lies outside the record", node.position);

    // Each usable field type's load instruction and result type; a zero least means any length.
    struct Load {
        FieldType field;
        OpCode code;
        ValueType type;
        uint32_t least;  // bytes the load reads
    };
    static const Load kLoads[] = {
        {FieldType::Char, OpCode::FieldChar, ValueType::Character, 0},
        {FieldType::Numeric, OpCode::FieldNumeric, ValueType::Numeric, 0},
        {FieldType::Float, OpCode::FieldNumeric, ValueType::Numeric, 0},
        {FieldType::Integer, OpCode::FieldInteger, ValueType::Numeric, 4},
        {FieldType::Double, OpCode::FieldDouble, ValueType::Numeric, 8},
        {FieldType::Currency, OpCode::FieldCurrency, ValueType::Numeric, 8},
        {FieldType::Date, OpCode::FieldDate, ValueType::Date, 8},
        {FieldType::DateTime, OpCode::FieldDateTime, ValueType::Date, 8},
        {FieldType::Logical, OpCode::FieldLogical, ValueType::Logical, 1},
    };
    const Load* load = nullptr;
    // A field type with no entry fails below, its type letter quoted.
    for (const Load& l : kLoads)
        if (l.field == field.type) load = &l;
    if (!load)
        return fail("field " + field.name + " of type " +
                        std::string(1, static_cast<char>(field.type)) +
                        " cannot be used in an expression",
                    node.position);
    // A 2-byte Integer field, for example, fails here, since its load reads 4 bytes.
    if (field.length < load->least)
        return fail("field " + field.name + " is too short for its type", node.position);
    const OpCode code = load->code;
    const ValueType type = load->type;
    // The field length becomes the register capacity, which counts for character fields; the load
    // gets the offset in a and the length in b.
    if (!newRegister(type, field.length, out, node.position)) return false;
    Instruction& i = add(code, *out);
    i.a = offset;
    i.b = field.length;
    return true;
}

// NOT needs a logical operand; any other unary operator is handled as minus on a numeric one.
bool Compiler::emitUnary(const Node& node, Value* out) {
    Value operand;
    if (!emit(*node.children[0], &operand)) return false;
    if (node.op == TokenKind::Not) {
        if (operand.type != ValueType::Logical)
            return fail(
                std::string("NOT needs a logical value, not a ") + typeName(operand.type) + " one",
                node.position);
        if (!newRegister(ValueType::Logical, 0, out, node.position)) return false;
        add(OpCode::Not, *out, operand.reg);
        return true;
    }
    if (operand.type != ValueType::Numeric)
        return fail(
            std::string("unary - needs a numeric value, not a ") + typeName(operand.type) + " one",
            node.position);
    if (!newRegister(ValueType::Numeric, 0, out, node.position)) return false;
    add(OpCode::Negate, *out, operand.reg);
    return true;
}

// AND and OR evaluate the right side only when needed: out takes the left value, then a jump on
// out skips the right side's code when AND sees false or OR sees true. For a AND b the code is
// [a], copy out from a, JumpIfFalse on out, [b], copy out from b, and the jump's target a is the
// index after the last copy.
bool Compiler::emitLogicalJunction(const Node& node, Value* out) {
    Value left, right;
    if (!emit(*node.children[0], &left)) return false;
    if (left.type != ValueType::Logical)
        return fail(std::string(operatorText(node.op)) + " needs logical values, not " +
                        typeName(left.type),
                    node.position);
    if (!newRegister(ValueType::Logical, 0, out, node.position)) return false;
    add(OpCode::CopyLogical, *out, left.reg);
    // The index is kept rather than a reference, because the right side's adds may move the
    // vector.
    const size_t jump = m_program.code.size();
    add(node.op == TokenKind::And ? OpCode::JumpIfFalse : OpCode::JumpIfTrue, *out, out->reg);
    if (!emit(*node.children[1], &right)) return false;
    if (right.type != ValueType::Logical)
        return fail(std::string(operatorText(node.op)) + " needs logical values, not " +
                        typeName(right.type),
                    node.position);
    add(OpCode::CopyLogical, *out, right.reg);
    // Patched now that the right side's length is known: it points just past the final copy.
    m_program.code[jump].a = static_cast<uint32_t>(m_program.code.size());
    return true;
}

bool Compiler::emitBinary(const Node& node, Value* out) {
    if (node.op == TokenKind::And || node.op == TokenKind::Or)
        return emitLogicalJunction(node, out);
    Value left, right;
    // Both operands are emitted before any type check, so a failure inside either stops first.
    if (!emit(*node.children[0], &left) || !emit(*node.children[1], &right)) return false;
    switch (node.op) {
        case TokenKind::Plus:
        case TokenKind::Minus:
            return emitSum(node, left, right, out);
        case TokenKind::Star:
        case TokenKind::Slash:
            // Leaving the switch reports a type mismatch below.
            if (left.type != ValueType::Numeric || right.type != ValueType::Numeric) break;
            if (!newRegister(ValueType::Numeric, 0, out, node.position)) return false;
            add(node.op == TokenKind::Star ? OpCode::Multiply : OpCode::Divide, *out, left.reg,
                right.reg);
            return true;
        default:
            // Every other operator is a comparison or $.
            return emitComparison(node, left, right, out);
    }
    return fail(std::string("type mismatch: ") + typeName(left.type) + " " + operatorText(node.op) +
                    " " + typeName(right.type),
                node.position);
}

bool Compiler::emitComparison(const Node& node, const Value& left, const Value& right, Value* out) {
    const bool ordering = node.op == TokenKind::Less || node.op == TokenKind::LessEqual ||
                          node.op == TokenKind::Greater || node.op == TokenKind::GreaterEqual;
    // Operands must share a type; $ takes only character ones, and <, <=, > and >= are refused for
    // logical values, which =, == and <> still compare.
    const bool allowed =
        left.type == right.type &&
        (node.op == TokenKind::Contains ? left.type == ValueType::Character
                                        : !(ordering && left.type == ValueType::Logical));
    if (!allowed)
        return fail(std::string("type mismatch: ") + typeName(left.type) + " " +
                        operatorText(node.op) + " " + typeName(right.type),
                    node.position);
    if (!newRegister(ValueType::Logical, 0, out, node.position)) return false;
    // The instruction follows the operand type, character by default; sub carries which comparison
    // to make.
    OpCode code = OpCode::CompareChar;
    if (node.op == TokenKind::Contains)
        code = OpCode::Contains;
    else if (left.type == ValueType::Numeric)
        code = OpCode::CompareNumber;
    else if (left.type == ValueType::Date)
        code = OpCode::CompareDate;
    else if (left.type == ValueType::Logical)
        code = OpCode::CompareLogical;
    add(code, *out, left.reg, right.reg).sub = comparisonOf(node.op);
    return true;
}

// + and - by operand types: text joins text, with - using ConcatTrim; numbers add or subtract; a
// date with a number gives a date; date - date gives a number; any other pairing is a type
// mismatch.
bool Compiler::emitSum(const Node& node, const Value& left, const Value& right, Value* out) {
    const bool plus = node.op == TokenKind::Plus;
    const ValueType l = left.type, r = right.type;
    if (l == ValueType::Character && r == ValueType::Character) {
        // A joined text's capacity is the sum of both, so 10 and 5 bytes give 15, and a sum above
        // 65535 fails in newRegister.
        if (!newRegister(ValueType::Character, capacityOf(left) + capacityOf(right), out,
                         node.position))
            return false;
        // The joined text is computed at run time, so it needs its own arena buffer.
        if (!giveBufferFor(*out)) return fail("expression too large", node.position);
        add(plus ? OpCode::Concat : OpCode::ConcatTrim, *out, left.reg, right.reg);
        return true;
    }
    if (l == ValueType::Numeric && r == ValueType::Numeric) {
        if (!newRegister(ValueType::Numeric, 0, out, node.position)) return false;
        add(plus ? OpCode::Add : OpCode::Subtract, *out, left.reg, right.reg);
        return true;
    }
    if (l == ValueType::Date && r == ValueType::Numeric) {
        if (!newRegister(ValueType::Date, 0, out, node.position)) return false;
        add(plus ? OpCode::DatePlus : OpCode::DateMinus, *out, left.reg, right.reg);
        return true;
    }
    if (plus && l == ValueType::Numeric && r == ValueType::Date) {
        if (!newRegister(ValueType::Date, 0, out, node.position)) return false;
        // Operands are swapped so DatePlus always finds the date in x.
        add(OpCode::DatePlus, *out, right.reg, left.reg);
        return true;
    }
    if (!plus && l == ValueType::Date && r == ValueType::Date) {
        if (!newRegister(ValueType::Numeric, 0, out, node.position)) return false;
        add(OpCode::DateDiff, *out, left.reg, right.reg);
        return true;
    }
    return fail(std::string("type mismatch: ") + typeName(l) + " " + operatorText(node.op) + " " +
                    typeName(r),
                node.position);
}

}  // namespace tolvenix::db::expr
