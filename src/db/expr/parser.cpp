/*
 * Turns expression text into a tree of Node values by recursive descent, with one method per
 * precedence level, each looping over its operators to build left-associative Binary nodes. The
 * parser keeps one token of lookahead in m_token, which advance() refills from the lexer; the
 * constructor reads the first token, so parse() can start at once. Every child is attached through
 * adopt(), which tracks each node's height and refuses trees taller than kMaxHeight. m_depth
 * counts the recursion through parseOr, parseNot and parseUnary and stops past kMaxDepth. Only the
 * first error is kept, and a null result is passed up through every level.
 */
#include "expr/parser.h"

#include <algorithm>

namespace tolvenix::db::expr {
namespace {

// Deeper nesting than any real expression has is refused rather than risking the stack.
constexpr int kMaxDepth = 200;
// Long flat chains such as a+b+c+... make the tree tall without deepening the parser's recursion,
// so adopt checks this separate limit.
constexpr int kMaxHeight = 1000;

// Raises the shared depth for one recursive frame and lowers it on every exit, including the early
// error returns, so the count stays balanced.
struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

// All comparison operators share one precedence level, so a chain such as a < b = c parses left to
// right as (a < b) = c.
bool isComparison(TokenKind k) {
    switch (k) {
        case TokenKind::Equal:
        case TokenKind::ExactEqual:
        case TokenKind::NotEqual:
        case TokenKind::Less:
        case TokenKind::LessEqual:
        case TokenKind::Greater:
        case TokenKind::GreaterEqual:
        case TokenKind::Contains:
            return true;
        default:
            return false;
    }
}

std::string describe(const Token& t) {
    if (t.kind == TokenKind::End) return "end of expression";
    return "'" + std::string(t.text) + "'";
}

}  // namespace

Parser::Parser(std::string_view text, const CodePage& codePage)
    : m_lexer(text), m_codePage(codePage) {
    advance();
}

void Parser::advance() {
    m_token = m_lexer.next();
}

// Later failures further out are dropped, so the message names the innermost cause. The stored
// position is zero-based and is reported one-based: position 0 reads as "at position 1".
bool Parser::fail(const std::string& message, size_t position) {
    if (m_error.empty()) m_error = message + " at position " + std::to_string(position + 1);
    return false;
}

// Any token left after the top level is trailing text: "a b" parses a, then fails at 'b'.
std::unique_ptr<Node> Parser::parse() {
    auto root = parseOr();
    if (!root) return nullptr;
    if (m_token.kind != TokenKind::End) {
        fail("unexpected " + describe(m_token), m_token.position);
        return nullptr;
    }
    return root;
}

// A null operand means an error is already recorded and is only passed up. Left is adopted before
// right, so children[0] is the left operand; if the left fails the height check, right is never
// attached.
std::unique_ptr<Node> Parser::binary(TokenKind op, size_t position, std::unique_ptr<Node> left,
                                     std::unique_ptr<Node> right) {
    if (!left || !right) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Binary;
    node->op = op;
    node->position = position;
    node = adopt(std::move(node), std::move(left));
    return node ? adopt(std::move(node), std::move(right)) : nullptr;
}

// The parent's height becomes the larger of its own and the child's plus one. With leaves of
// height h, a+b+c gives the inner node h+1 and the outer node h+2. The limit is tested on the
// child before it is moved in.
std::unique_ptr<Node> Parser::adopt(std::unique_ptr<Node> parent, std::unique_ptr<Node> child) {
    if (child->height + 1 > kMaxHeight) {
        fail("expression too long", parent->position);
        return nullptr;
    }
    parent->height = std::max(parent->height, child->height + 1);
    parent->children.push_back(std::move(child));
    return parent;
}

// Parentheses and every function argument re-enter through here, so nesting such as ((((x)))) is
// counted at this level.
std::unique_ptr<Node> Parser::parseOr() {
    DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth) {
        fail("expression nested too deeply", m_token.position);
        return nullptr;
    }
    auto left = parseAnd();
    while (left && m_token.kind == TokenKind::Or) {
        const size_t at = m_token.position;
        advance();
        left = binary(TokenKind::Or, at, std::move(left), parseAnd());
    }
    return left;
}

std::unique_ptr<Node> Parser::parseAnd() {
    auto left = parseNot();
    while (left && m_token.kind == TokenKind::And) {
        const size_t at = m_token.position;
        advance();
        left = binary(TokenKind::And, at, std::move(left), parseNot());
    }
    return left;
}

// NOT recurses into itself for NOT NOT x, so each NOT costs one depth level, and the check runs
// only when a NOT is present. Because NOT sits above the comparisons, NOT a = b means NOT (a = b).
std::unique_ptr<Node> Parser::parseNot() {
    if (m_token.kind != TokenKind::Not) return parseComparison();
    DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth) {
        fail("expression nested too deeply", m_token.position);
        return nullptr;
    }
    const size_t at = m_token.position;
    advance();
    auto operand = parseNot();
    if (!operand) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Unary;
    node->op = TokenKind::Not;
    node->position = at;
    return adopt(std::move(node), std::move(operand));
}

// Each comparison's right side is a whole sum, so a + 1 > b * 2 compares two arithmetic results.
std::unique_ptr<Node> Parser::parseComparison() {
    auto left = parseSum();
    while (left && isComparison(m_token.kind)) {
        const TokenKind op = m_token.kind;
        const size_t at = m_token.position;
        advance();
        left = binary(op, at, std::move(left), parseSum());
    }
    return left;
}

std::unique_ptr<Node> Parser::parseSum() {
    auto left = parseProduct();
    while (left && (m_token.kind == TokenKind::Plus || m_token.kind == TokenKind::Minus)) {
        const TokenKind op = m_token.kind;
        const size_t at = m_token.position;
        advance();
        left = binary(op, at, std::move(left), parseProduct());
    }
    return left;
}

std::unique_ptr<Node> Parser::parseProduct() {
    auto left = parseUnary();
    while (left && (m_token.kind == TokenKind::Star || m_token.kind == TokenKind::Slash)) {
        const TokenKind op = m_token.kind;
        const size_t at = m_token.position;
        advance();
        left = binary(op, at, std::move(left), parseUnary());
    }
    return left;
}

// Unary signs bind tighter than * and /, so -a*b is (-a)*b. A plus sign is dropped. A minus in
// front of a number literal is folded into it, so -5 becomes a Number node of -5 positioned at the
// sign. Any other operand gets a Unary Minus node.
std::unique_ptr<Node> Parser::parseUnary() {
    if (m_token.kind != TokenKind::Minus && m_token.kind != TokenKind::Plus) return parsePrimary();
    DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth) {
        fail("expression nested too deeply", m_token.position);
        return nullptr;
    }
    const TokenKind op = m_token.kind;
    const size_t at = m_token.position;
    advance();
    auto operand = parseUnary();
    if (!operand) return nullptr;
    if (op == TokenKind::Plus) return operand;
    if (operand->kind == Node::Kind::Number) {  // a negative literal
        operand->number = -operand->number;
        operand->position = at;
        return operand;
    }
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Unary;
    node->op = TokenKind::Minus;
    node->position = at;
    return adopt(std::move(node), std::move(operand));
}

// The node takes the current token's position before the switch; each literal consumes exactly one
// token. String text is converted from UTF-8 into the code page given to the constructor.
std::unique_ptr<Node> Parser::parsePrimary() {
    auto node = std::make_unique<Node>();
    node->position = m_token.position;
    switch (m_token.kind) {
        case TokenKind::Number:
            node->kind = Node::Kind::Number;
            node->number = m_token.number;
            advance();
            return node;
        case TokenKind::String:
            node->kind = Node::Kind::String;
            node->text = m_codePage.fromUtf8(m_token.text);
            advance();
            return node;
        case TokenKind::True:
        case TokenKind::False:
            node->kind = Node::Kind::Logical;
            node->logical = m_token.kind == TokenKind::True;
            advance();
            return node;
        // The parentheses make no node of their own: the inner tree is returned and the node made
        // above is discarded.
        case TokenKind::LeftParen: {
            advance();
            auto inner = parseOr();
            if (!inner) return nullptr;
            if (m_token.kind != TokenKind::RightParen) {
                fail("')' expected instead of " + describe(m_token), m_token.position);
                return nullptr;
            }
            advance();
            return inner;
        }
        case TokenKind::Identifier:
            break;
        case TokenKind::Invalid:
            fail("invalid text " + describe(m_token), m_token.position);
            return nullptr;
        default:
            fail("unexpected " + describe(m_token), m_token.position);
            return nullptr;
    }

    node->name = m_token.text;
    advance();
    // The alias name is overwritten by the field name, so the tree keeps only the field.
    if (m_token.kind == TokenKind::Arrow) {  // ALIAS->FIELD: the alias is the table itself
        advance();
        if (m_token.kind != TokenKind::Identifier) {
            fail("field name expected after '->'", m_token.position);
            return nullptr;
        }
        node->kind = Node::Kind::Field;
        node->name = m_token.text;
        advance();
        return node;
    }
    if (m_token.kind != TokenKind::LeftParen) {
        node->kind = Node::Kind::Field;
        return node;
    }
    node->kind = Node::Kind::Call;
    advance();
    // An empty argument list gives a Call node with no children.
    if (m_token.kind == TokenKind::RightParen) {
        advance();
        return node;
    }
    // Each argument is parsed at full precedence. A trailing comma, as in f(a,), fails inside
    // parseOr on the ')'.
    while (true) {
        auto argument = parseOr();
        if (!argument) return nullptr;
        node = adopt(std::move(node), std::move(argument));
        if (!node) return nullptr;
        if (m_token.kind == TokenKind::Comma) {
            advance();
            continue;
        }
        if (m_token.kind == TokenKind::RightParen) {
            advance();
            return node;
        }
        fail("',' or ')' expected instead of " + describe(m_token), m_token.position);
        return nullptr;
    }
}

}  // namespace tolvenix::db::expr
