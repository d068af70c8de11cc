#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "expr/ast.h"
#include "expr/lexer.h"
#include "tolvenix/db/codepage.h"

namespace tolvenix::db::expr {

// Recursive-descent parser of the xBase expression grammar, from the loosest binding down:
// OR, AND, NOT, comparisons (= == <> # != < <= > >= $), + and -, * and /, unary + and -,
// then literals, fields (ALIAS->FIELD allowed), function calls and parentheses.
class Parser {
public:
    Parser(std::string_view text, const CodePage& codePage);
    // Null on error; error() then says what and where.
    std::unique_ptr<Node> parse();
    const std::string& error() const { return m_error; }

private:
    std::unique_ptr<Node> parseOr();
    std::unique_ptr<Node> parseAnd();
    std::unique_ptr<Node> parseNot();
    std::unique_ptr<Node> parseComparison();
    std::unique_ptr<Node> parseSum();
    std::unique_ptr<Node> parseProduct();
    std::unique_ptr<Node> parseUnary();
    std::unique_ptr<Node> parsePrimary();
    std::unique_ptr<Node> binary(TokenKind op, size_t position, std::unique_ptr<Node> left,
                                 std::unique_ptr<Node> right);
    // Refuses trees too tall to compile and free by recursion (long operator chains).
    std::unique_ptr<Node> adopt(std::unique_ptr<Node> parent, std::unique_ptr<Node> child);
    void advance();
    bool fail(const std::string& message, size_t position);

    Lexer m_lexer;
    const CodePage& m_codePage;
    Token m_token;
    std::string m_error;
    int m_depth = 0;
};

}  // namespace tolvenix::db::expr
