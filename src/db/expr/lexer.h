#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvenix::db::expr {

enum class TokenKind {
    End,
    Identifier,  // field, function or alias name; also the word operators AND, OR, NOT
    Number,
    String,
    True,
    False,
    And,
    Or,
    Not,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,       // =
    ExactEqual,  // ==
    NotEqual,    // <> # !=
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,  // $
    LeftParen,
    RightParen,
    Comma,
    Arrow,  // -> between an alias and a field
    Invalid,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // the token as written (string literals: without delimiters)
    double number = 0.0;
    size_t position = 0;  // 0-based byte offset in the expression text
};

// Splits xBase expression text into tokens; an unterminated string or a stray character
// yields an Invalid token.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}
    Token next();

private:
    Token dotWord(size_t start);
    Token number(size_t start);

    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace tolvenix::db::expr
