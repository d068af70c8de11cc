/*
 * Turns filter text into a RecordFilter. compile builds an Expression against the table's record
 * layout and code page, rejects any whose value is not logical, and wraps it in ExpressionFilter,
 * whose accepts evaluates it on each raw record.
 */
#include "dbf/record_filter.h"

#include "tolvenix/db/expression.h"

namespace tolvenix::db {
namespace {

class ExpressionFilter : public RecordFilter {
public:
    explicit ExpressionFilter(Expression expression) : m_expression(std::move(expression)) {}
    bool accepts(const uint8_t* record) const override {
        return m_expression.evaluateLogical(record);
    }
    const std::string& text() const override { return m_expression.text(); }

private:
    Expression m_expression;
};

}  // namespace

Result<std::unique_ptr<RecordFilter>> RecordFilter::compile(std::string_view text,
                                                            const RecordLayout& layout,
                                                            const CodePage& codePage) {
    auto expression = Expression::compile(text, layout, codePage);
    if (!expression) return expression.status();
    // A non-logical expression fails here with an Expression error naming the text, so accepts is
    // only ever given a logical expression.
    if (expression->type() != ValueType::Logical)
        return Status(ErrorKind::Expression, "Filter " + std::string(text) + " is not logical");
    return std::unique_ptr<RecordFilter>(new ExpressionFilter(std::move(*expression)));
}

}  // namespace tolvenix::db
