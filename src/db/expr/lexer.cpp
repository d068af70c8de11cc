/*
 * Turns expression text into tokens one at a time. next() skips whitespace, records the byte
 * offset and picks a path from the first character: words, numbers, dot-delimited operators such
 * as .AND., quoted strings or punctuation. Token text is a view into the original text, which must
 * outlive the tokens. At the end of input, next() returns a default token whose kind is End. Bad
 * input becomes an Invalid token that still consumes at least one byte, so repeated calls always
 * advance.
 */
#include "expr/lexer.h"

#include "expr/numeric_text.h"

namespace tolvenix::db::expr {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Only a is folded to upper case, so b must already be upper case: "and" matches "AND".
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != b[i]) return false;
    return true;
}

}  // namespace

Token Lexer::next() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                     m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
        ++m_pos;
    Token t;
    t.position = m_pos;
    if (m_pos >= m_text.size()) return t;

    const size_t start = m_pos;
    const char c = m_text[m_pos];
    // The lambda consumes length bytes and fills the shared token t with that text.
    auto single = [&](TokenKind kind, size_t length) {
        m_pos += length;
        t.kind = kind;
        t.text = m_text.substr(start, length);
        return t;
    };
    // Past the end, following is '\0', so the two-character checks below just fail.
    const char following = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';

    // A word starts with a letter or underscore and then takes letters and digits. The five
    // keywords are recognised in any case and become operator or literal tokens instead of
    // identifiers.
    if (isLetter(c)) {
        size_t end = m_pos;
        while (end < m_text.size() && (isLetter(m_text[end]) || isDigit(m_text[end]))) ++end;
        std::string_view word = m_text.substr(start, end - start);
        m_pos = end;
        t.text = word;
        if (sameWord(word, "AND"))
            t.kind = TokenKind::And;
        else if (sameWord(word, "OR"))
            t.kind = TokenKind::Or;
        else if (sameWord(word, "NOT"))
            t.kind = TokenKind::Not;
        else if (sameWord(word, "TRUE"))
            t.kind = TokenKind::True;
        else if (sameWord(word, "FALSE"))
            t.kind = TokenKind::False;
        else
            t.kind = TokenKind::Identifier;
        return t;
    }
    // A point followed by a digit starts a number, as in ".5". Any other point goes to dotWord.
    if (isDigit(c) || (c == '.' && isDigit(following))) return number(start);
    if (c == '.') return dotWord(start);
    // No escapes exist: the string ends at the first matching delimiter, and "[" closes with "]".
    // An unterminated string yields one Invalid token that takes the rest of the text. The text
    // excludes the delimiters, while the position is that of the opening one.
    if (c == '\'' || c == '"' || c == '[') {
        const char close = c == '[' ? ']' : c;
        const size_t end = m_text.find(close, m_pos + 1);
        if (end == std::string_view::npos) {
            m_pos = m_text.size();
            t.kind = TokenKind::Invalid;
            t.text = m_text.substr(start);
            return t;
        }
        t.kind = TokenKind::String;
        t.text = m_text.substr(start + 1, end - start - 1);
        m_pos = end + 1;
        return t;
    }
    // Two-character operators are tried before their one-character prefixes, e.g. "<>" and "<="
    // before "<". An unknown byte becomes a one-byte Invalid token.
    switch (c) {
        case '+':
            return single(TokenKind::Plus, 1);
        case '-':
            return following == '>' ? single(TokenKind::Arrow, 2) : single(TokenKind::Minus, 1);
        case '*':
            return single(TokenKind::Star, 1);
        case '/':
            return single(TokenKind::Slash, 1);
        case '=':
            return following == '=' ? single(TokenKind::ExactEqual, 2)
                                    : single(TokenKind::Equal, 1);
        case '#':
            return single(TokenKind::NotEqual, 1);
        case '!':
            return following == '=' ? single(TokenKind::NotEqual, 2) : single(TokenKind::Not, 1);
        case '<':
            if (following == '>') return single(TokenKind::NotEqual, 2);
            if (following == '=') return single(TokenKind::LessEqual, 2);
            return single(TokenKind::Less, 1);
        case '>':
            return following == '=' ? single(TokenKind::GreaterEqual, 2)
                                    : single(TokenKind::Greater, 1);
        case '$':
            return single(TokenKind::Contains, 1);
        case '(':
            return single(TokenKind::LeftParen, 1);
        case ')':
            return single(TokenKind::RightParen, 1);
        case ',':
            return single(TokenKind::Comma, 1);
        default:
            return single(TokenKind::Invalid, 1);
    }
}

// .AND. .OR. .NOT. .T. .F. .Y. .N.
Token Lexer::dotWord(size_t start) {
    // This needs at least one letter and a closing point. Otherwise only the opening "." is
    // consumed as Invalid, so ".AND" with no closing point leaves "AND" to be read as a word. A
    // well-formed but unknown word such as ".X." is consumed whole as Invalid. The token text
    // includes both points.
    Token t;
    t.position = start;
    size_t end = start + 1;
    while (end < m_text.size() && isLetter(m_text[end])) ++end;
    if (end >= m_text.size() || m_text[end] != '.' || end == start + 1) {
        m_pos = start + 1;
        t.kind = TokenKind::Invalid;
        t.text = m_text.substr(start, 1);
        return t;
    }
    std::string_view word = m_text.substr(start + 1, end - start - 1);
    m_pos = end + 1;
    t.text = m_text.substr(start, m_pos - start);
    if (sameWord(word, "AND"))
        t.kind = TokenKind::And;
    else if (sameWord(word, "OR"))
        t.kind = TokenKind::Or;
    else if (sameWord(word, "NOT"))
        t.kind = TokenKind::Not;
    else if (sameWord(word, "T") || sameWord(word, "Y"))
        t.kind = TokenKind::True;
    else if (sameWord(word, "F") || sameWord(word, "N"))
        t.kind = TokenKind::False;
    else
        t.kind = TokenKind::Invalid;
    return t;
}

// This reads the digits and then a point with fraction digits. A bare trailing point is also taken
// unless a letter follows: "5.)" reads "5.", but "5.AND." stops at "5". Called at a leading ".",
// the first loop finds no digits and the fraction branch reads ".5".
Token Lexer::number(size_t start) {
    size_t end = start;
    while (end < m_text.size() && isDigit(m_text[end])) ++end;
    if (end < m_text.size() && m_text[end] == '.' && end + 1 < m_text.size() &&
        isDigit(m_text[end + 1])) {
        ++end;
        while (end < m_text.size() && isDigit(m_text[end])) ++end;
    } else if (end < m_text.size() && m_text[end] == '.' &&
               (end + 1 >= m_text.size() || !isLetter(m_text[end + 1]))) {
        ++end;  // "5." is a number; in "5.AND." the point opens the operator
    }
    Token t;
    t.kind = TokenKind::Number;
    t.position = start;
    t.text = m_text.substr(start, end - start);
    t.number = parseNumber(reinterpret_cast<const uint8_t*>(t.text.data()), t.text.size());
    m_pos = end;
    return t;
}

}  // namespace tolvenix::db::expr
