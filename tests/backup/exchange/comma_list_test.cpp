// Reading a line of an import file as a comma list.
#include <gtest/gtest.h>

#include "backup/exchange/comma_list.h"

namespace tolvenix::test {
namespace {

TEST(CommaList, SplitsAsTheImportReadsLines) {
    struct Case {
        const char* line;
        QStringList values;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"Smith, John\",12", {"Smith, John", "12"}},
        // An unquoted value ends at a blank: the rest shifts one value on.
        {"Smith John,12", {"Smith", "John", "12"}},
        {"  a  ,  \"b c\"  ,d", {"a", "b c", "d"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        // A quote inside a quoted value that is not doubled ends the value.
        {"\"5\" crown\",x", {"5", "crown\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a,b,,,,,", {"a", "b", "", "", "", "", ""}},
        {",,,,,", {"", "", "", "", "", ""}},
        {"", {}},
        {"\"unclosed, value", {"unclosed, value"}},
        {"x\ty", {"x", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadCommaList(QString::fromUtf8(c.line)), c.values) << c.line;
}

}  // namespace
}  // namespace tolvenix::test
