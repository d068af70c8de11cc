// The functions of the expression language.
#include <algorithm>
#include <cstring>

#include "expr/compiler.h"

namespace tolvenix::db::expr {
namespace {

// Copies the name and folds ASCII a to z to upper case, leaving every other byte as it is, so
// "substr" becomes "SUBSTR". Function names are matched through it without regard to case, and
// error messages use it too.
std::string upperName(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

}  // namespace

// Accepts a child count from least to most inclusive; otherwise it returns the result of fail() at
// the call's position. SUBSTR with one argument (2 to 3) gives "SUBSTR() takes 2 to 3 arguments,
// not 1". The plural is chosen by most alone, so a fixed count of 1 reads "argument".
bool Compiler::expectArguments(const Node& node, size_t least, size_t most) {
    const size_t n = node.children.size();
    if (n >= least && n <= most) return true;
    std::string wanted = least == most ? std::to_string(least)
                                       : std::to_string(least) + " to " + std::to_string(most);
    return fail(upperName(node.name) + "() takes " + wanted + " argument" + (most == 1 ? "" : "s") +
                    ", not " + std::to_string(n),
                node.position);
}

// The index is 0-based, but the message shows it 1-based. The error points at the offending
// argument, not at the function name.
bool Compiler::expectType(const Node& node, size_t index, const Value& value, ValueType type) {
    if (value.type == type) return true;
    return fail(upperName(node.name) + "() argument " + std::to_string(index + 1) + " must be " +
                    typeName(type) + ", not " + typeName(value.type),
                node.children[index]->position);
}

// Only a numeric literal node passes, not any expression that yields a number, so the value is
// known while compiling. No code is emitted for the argument.
bool Compiler::constantArgument(const Node& node, size_t index, double* value) {
    const Node& argument = *node.children[index];
    if (argument.kind != Node::Kind::Number)
        return fail(upperName(node.name) + "() argument " + std::to_string(index + 1) +
                        " must be a number written in the expression",
                    argument.position);
    *value = argument.number;
    return true;
}

// values must have room for every child. Emission stops at the first child that fails, leaving
// later slots untouched.
bool Compiler::emitArguments(const Node& node, Value* values) {
    for (size_t i = 0; i < node.children.size(); ++i)
        if (!emit(*node.children[i], &values[i])) return false;
    return true;
}

// Functions that need literal arguments, lazy branches or an opcode chosen by argument type are
// handled first. The rest go through the signature table below.
bool Compiler::emitCall(const Node& node, Value* out) {
    const std::string name = upperName(node.name);
    const size_t at = node.position;
    if (name == "IIF") return emitIif(node, out);
    if (name == "STR") return emitStr(node, out);
    // The length must be a literal from 0 to 65535 and becomes constant text. The cast truncates a
    // fraction, so SPACE(3.7) gives three spaces.
    if (name == "SPACE") {
        double n;
        if (!expectArguments(node, 1, 1) || !constantArgument(node, 0, &n)) return false;
        if (n < 0 || n > 65535) return fail("SPACE() length out of range", at);
        return constantText(std::string(static_cast<size_t>(n), ' '), out, at);
    }
    if (name == "EMPTY") return emitEmpty(node, out);
    if (name == "TRANSFORM") return emitTransform(node, out);
    // DATE() takes no arguments. It gets a Date register of capacity 0 and one Today instruction.
    if (name == "DATE") {
        if (!expectArguments(node, 0, 0) || !newRegister(ValueType::Date, 0, out, at)) return false;
        add(OpCode::Today, *out);
        return true;
    }

    // least and most bound the argument count. args[i] is the type required at position i, and
    // result is the type of the output register.
    struct Signature {
        const char* name;
        size_t least, most;
        ValueType args[3];
        ValueType result;
        OpCode code;
        bool buffered;  // writes its own bytes rather than viewing its argument's
    };
    using VT = ValueType;
    // TRIM and RTRIM share one opcode. Entries with buffered false return a view into their
    // argument's bytes instead of copying them.
    static const Signature kFunctions[] = {
        {"UPPER", 1, 1, {VT::Character}, VT::Character, OpCode::Upper, true},
        {"LOWER", 1, 1, {VT::Character}, VT::Character, OpCode::Lower, true},
        {"SUBSTR",
         2,
         3,
         {VT::Character, VT::Numeric, VT::Numeric},
         VT::Character,
         OpCode::Substr,
         false},
        {"LEFT", 2, 2, {VT::Character, VT::Numeric}, VT::Character, OpCode::Left, false},
        {"RIGHT", 2, 2, {VT::Character, VT::Numeric}, VT::Character, OpCode::Right, false},
        {"TRIM", 1, 1, {VT::Character}, VT::Character, OpCode::RTrim, false},
        {"RTRIM", 1, 1, {VT::Character}, VT::Character, OpCode::RTrim, false},
        {"LTRIM", 1, 1, {VT::Character}, VT::Character, OpCode::LTrim, false},
        {"ALLTRIM", 1, 1, {VT::Character}, VT::Character, OpCode::AllTrim, false},
        {"DTOS", 1, 1, {VT::Date}, VT::Character, OpCode::Dtos, true},
        {"DTOC", 1, 1, {VT::Date}, VT::Character, OpCode::Dtoc, true},
        {"CTOD", 1, 1, {VT::Character}, VT::Date, OpCode::Ctod, false},
        {"VAL", 1, 1, {VT::Character}, VT::Numeric, OpCode::Val, false},
        {"LEN", 1, 1, {VT::Character}, VT::Numeric, OpCode::Len, false},
    };

    // Each name appears once, so keeping the last match equals taking the only one.
    const Signature* signature = nullptr;
    for (const Signature& s : kFunctions)
        if (name == s.name) signature = &s;
    if (!signature) return fail("unknown function " + name + "()", at);
    // Three slots match the largest arity in the table. Counts are checked before emitting, so
    // emitArguments cannot write past them.
    Value args[3];
    if (!expectArguments(node, signature->least, signature->most) || !emitArguments(node, args))
        return false;
    // Every argument is emitted before any type is checked, and the first mismatch is the one
    // reported.
    for (size_t i = 0; i < node.children.size(); ++i)
        if (!expectType(node, i, args[i], signature->args[i])) return false;

    // By default the result's capacity is the first argument's capacity. DTOS and DTOC have fixed
    // widths; the 10 for DTOC matches the 10 bytes formatMdy writes. SUBSTR with a literal length
    // is clamped into 0 to that capacity: a field of capacity 30 gives 5 for SUBSTR(f,1,5), 30 for
    // a length of 50, and 0 for a negative length.
    uint32_t capacity = capacityOf(args[0]);
    if (signature->code == OpCode::Dtos) capacity = 8;
    if (signature->code == OpCode::Dtoc) capacity = 10;
    if (signature->code == OpCode::Substr && node.children.size() == 3 &&
        node.children[2]->kind == Node::Kind::Number)
        capacity = static_cast<uint32_t>(
            std::clamp(node.children[2]->number, 0.0, static_cast<double>(capacity)));
    if (!newRegister(signature->result, capacity, out, at)) return false;
    if (signature->buffered && !giveBufferFor(*out)) return fail("expression too large", at);
    std::vector<Instruction>& code = m_program.code;
    // This applies only when the instruction just emitted loads a date field into the very
    // register DTOS reads, so the argument was nothing but that field. The load is then rewritten
    // to write the DTOS text straight into the output register.
    if (signature->code == OpCode::Dtos && !code.empty() && code.back().code == OpCode::FieldDate &&
        code.back().dst == args[0].reg) {
        // DTOS() of a date field, the commonest part of an index key, reads the stored text.
        code.back().code = OpCode::DtosField;
        code.back().dst = out->reg;
        return true;
    }
    // The first two argument registers go in the operand slots. A third SUBSTR argument goes in z;
    // with two arguments z is not set here.
    Instruction& i = add(signature->code, *out, args[0].reg, args[1].reg);
    if (signature->code == OpCode::Substr && node.children.size() == 3) i.z = args[2].reg;
    return true;
}

// The opcode follows the argument's type. Logical values use Not, so EMPTY(.F.) is true and
// EMPTY(.T.) is false.
bool Compiler::emitEmpty(const Node& node, Value* out) {
    Value value;
    if (!expectArguments(node, 1, 1) || !emit(*node.children[0], &value) ||
        !newRegister(ValueType::Logical, 0, out, node.position))
        return false;
    OpCode code = OpCode::Not;  // logical: empty when false
    if (value.type == ValueType::Character) code = OpCode::EmptyChar;
    if (value.type == ValueType::Numeric) code = OpCode::EmptyNumber;
    if (value.type == ValueType::Date) code = OpCode::EmptyDate;
    add(code, *out, value.reg);
    return true;
}

// Only the logical form is needed (sort keys): picture 'L' gives T or F, 'Y' gives Y or N.
bool Compiler::emitTransform(const Node& node, Value* out) {
    const size_t at = node.position;
    Value value;
    if (!expectArguments(node, 2, 2) || !emit(*node.children[0], &value)) return false;
    const Node& picture = *node.children[1];
    // Any picture that is not a string literal becomes empty text and is rejected. The picture is
    // folded to upper case, so 'l' and 'y' are accepted too.
    const std::string p = picture.kind == Node::Kind::String ? upperName(picture.text) : "";
    if (value.type != ValueType::Logical || (p != "L" && p != "Y"))
        return fail("TRANSFORM() supports a logical value with the picture 'L' or 'Y'", at);
    // The result is one character in a buffer of its own.
    if (!newRegister(ValueType::Character, 1, out, at)) return false;
    if (!giveBufferFor(*out)) return fail("expression too large", at);
    Instruction& i = add(OpCode::LogicalText, *out, value.reg);
    // a and b hold the characters written for true and false.
    i.a = p == "L" ? 'T' : 'Y';
    i.b = p == "L" ? 'F' : 'N';
    return true;
}

// Width defaults to 10 and decimals to 0, so STR(x) yields 10 characters. Both must be literals,
// and the cast below truncates a fractional width.
bool Compiler::emitStr(const Node& node, Value* out) {
    const size_t at = node.position;
    double width = 10, decimals = 0;
    Value number;
    if (!expectArguments(node, 1, 3) || !emit(*node.children[0], &number) ||
        !expectType(node, 0, number, ValueType::Numeric))
        return false;
    if (node.children.size() > 1 && !constantArgument(node, 1, &width)) return false;
    if (node.children.size() > 2 && !constantArgument(node, 2, &decimals)) return false;
    if (width < 1 || width > 255) return fail("STR() width must be 1 to 255", at);
    if (decimals < 0 || decimals > 18) return fail("STR() decimals must be 0 to 18", at);
    if (!newRegister(ValueType::Character, static_cast<uint32_t>(width), out, at)) return false;
    if (!giveBufferFor(*out)) return fail("expression too large", at);
    std::vector<Instruction>& code = m_program.code;
    // This applies only for whole-number output whose argument was just a numeric-field load into
    // this register. The load becomes StrField writing into the output, with the width in the
    // 16-bit y (at most 255 here).
    if (decimals == 0 && !code.empty() && code.back().code == OpCode::FieldNumeric &&
        code.back().dst == number.reg) {
        // STR() of a numeric field, the commonest part of an index key, reads the stored text.
        code.back().code = OpCode::StrField;
        code.back().dst = out->reg;
        code.back().y = static_cast<uint16_t>(width);
        return true;
    }
    // a and b carry the width and decimals that formatStr takes as parameters.
    Instruction& i = add(OpCode::Str, *out, number.reg);
    i.a = static_cast<uint32_t>(width);
    i.b = static_cast<uint32_t>(decimals);
    return true;
}

// IIF(condition, then, else): only the chosen side is evaluated.
bool Compiler::emitIif(const Node& node, Value* out) {
    // The layout is: condition; JumpIfFalse to the else branch; the then branch; Jump to the end;
    // the else branch; then a select. The two jump targets are instruction indices, patched once
    // the code after them exists.
    const size_t at = node.position;
    Value condition, yes, no;
    if (!expectArguments(node, 3, 3) || !emit(*node.children[0], &condition) ||
        !expectType(node, 0, condition, ValueType::Logical))
        return false;
    // The jump is added first and its index remembered, because the else branch's start is not
    // known until the then branch is emitted.
    const size_t toElse = m_program.code.size();
    add(OpCode::JumpIfFalse, condition, condition.reg);
    if (!emit(*node.children[1], &yes)) return false;
    const size_t toEnd = m_program.code.size();
    add(OpCode::Jump, condition);
    m_program.code[toElse].a = static_cast<uint32_t>(m_program.code.size());
    if (!emit(*node.children[2], &no)) return false;
    // The end target is the index where the select instruction will be appended.
    m_program.code[toEnd].a = static_cast<uint32_t>(m_program.code.size());
    // Types are compared only after both branches are compiled, so an error inside a branch is
    // reported before a type mismatch.
    if (yes.type != no.type)
        return fail(std::string("IIF() branches differ in type: ") + typeName(yes.type) + " and " +
                        typeName(no.type),
                    at);
    // The wider branch sets the capacity: 'abc' against 'abcdef' gives 6.
    if (!newRegister(yes.type, std::max(capacityOf(yes), capacityOf(no)), out, at)) return false;
    OpCode code = OpCode::SelectLogical;
    if (yes.type == ValueType::Character) code = OpCode::SelectChar;
    if (yes.type == ValueType::Numeric) code = OpCode::SelectNumber;
    if (yes.type == ValueType::Date) code = OpCode::SelectDate;
    // The select reads the condition again to copy the register of whichever branch ran.
    add(code, *out, condition.reg, yes.reg).z = no.reg;
    return true;
}

}  // namespace tolvenix::db::expr
