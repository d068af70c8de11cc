#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexer.h"

namespace tolvenix::db::expr {

// The parsed expression before type checking.
struct Node {
    enum class Kind { Field, Number, String, Logical, Unary, Binary, Call };

    Kind kind = Kind::Number;
    TokenKind op = TokenKind::End;  // Unary and Binary: the operator
    std::string_view name;          // Field and Call: the name as written
    std::string text;               // String: the literal, already in the code page
    double number = 0.0;            // Number
    bool logical = false;           // Logical
    size_t position = 0;            // where the node starts in the expression text
    int height = 1;                 // levels of nodes below and including this one
    std::vector<std::unique_ptr<Node>> children;
};

}  // namespace tolvenix::db::expr
