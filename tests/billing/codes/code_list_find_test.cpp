// The code list's order, filter and find.
#include <gtest/gtest.h>

#include "billing/billing_practice.h"
#include "billing/codes/code_list_find.h"

namespace tolvenix::test {
namespace {

// Eight codes mixing types and short-list flags, with two inactive rows, D2750 and WO, which no
// case ever lists.
class CodeListFind : public ::testing::Test {
protected:
    void SetUp() override {
        db::Cursor& codes = m_practice[TableNo::Code];
        struct Row {
            const char *code, *desc, *type, *shortList, *inactive;
        } rows[] = {
            {"D1110", "Prophylaxis - adult", "CH", "T", "F"},
            {"D1120", "Prophylaxis - child", "CH", "F", "F"},
            {"D2740", "Crown - porcelain", "CH", "T", "F"},
            {"D2750", "crown - porcelain fused", "CH", "F", "T"},
            {"D1199", "Old 'quoted' code", "CH", "T", "F"},
            {"PAY", "Patient payment", "PP", "F", "F"},
            {"INSPAY", "Insurance payment on crown", "IP", "T", "F"},
            {"WO", "Write-off", "WO", "F", "T"},
        };
        for (const Row& r : rows)
            ASSERT_TRUE(addRow(codes, {{"CODE", r.code}, {"DESC", r.desc}, {"CODE_TYPE", r.type},
                                       {"SHORT_FLAG", r.shortList}, {"INACTIVE", r.inactive}})
                            .ok());
        // The list runs on a cursor of its own on the code table, where the order and filter are
        // set.
        m_list = OwnCursor(m_practice, TableNo::Code);
    }

    // Sets the order, then finds the text, and collects codes from the row the find lands on to
    // the end: by code, "D2" lands on D2740 and gives D2740, INSPAY, PAY.
    std::vector<std::string> shown(const CodeListOptions& options, const QString& text) {
        EXPECT_TRUE(SetCodeListOrder(*m_list, options, text).ok());
        EXPECT_TRUE(FindInCodeList(*m_list, options, text).ok());
        std::vector<std::string> codes;
        // From the row the find landed on.
        while (!m_list->eof() && !m_list->isEmpty()) {
            codes.push_back(m_list->asString("CODE"));
            if (!m_list->next().ok()) break;
        }
        return codes;
    }

    PracticeFiles m_practice = MakeBillingFiles();
    std::unique_ptr<db::Cursor> m_list;
};

using V = std::vector<std::string>;

// The options are sort, short list, payments and word search, in that order, as the failure
// message prints them.
TEST_F(CodeListFind, OrdersFiltersAndFinds) {
    using S = CodeListSort;
    struct Case {
        CodeListOptions options;
        const char* text;
        V expected;
    } cases[] = {
        {{S::Code, false, false, false}, "", {"D1110", "D1120", "D1199", "D2740", "INSPAY", "PAY"}},
        {{S::Code, false, false, false}, "d11", {"D1110", "D1120", "D1199", "D2740", "INSPAY", "PAY"}},
        {{S::Code, false, false, false}, "D2", {"D2740", "INSPAY", "PAY"}},
        {{S::Code, false, false, false}, "D2750", {"INSPAY", "PAY"}},  // inactive: never listed
        {{S::Code, true, false, false}, "D11", {"D1110", "D1199"}},
        {{S::Code, true, false, false}, "", {"D1110", "D1199", "D2740", "INSPAY"}},
        {{S::Code, false, true, false}, "", {"INSPAY", "PAY"}},
        {{S::Description, false, true, false}, "", {"INSPAY", "PAY"}},
        {{S::Description, false, false, false}, "pro", {"D1110", "D1120"}},
        {{S::Description, true, false, false}, "CROWN", {"D2740"}},
        {{S::Description, false, false, true}, " crown ", {"D2740", "INSPAY"}},
        {{S::Code, false, false, true}, "'QUOTED'", {"D1199"}},
        {{S::Code, false, false, true}, "cro' OR .T. OR '", {}},
    };
    // Lowercase "d11" lands on D1110; inactive "D2750" lands on the next shown code; word search
    // finds "crown" anywhere in a description, padded and in any case; quotes in the text are
    // matched as characters, so "'QUOTED'" finds D1199 and the text with OR finds nothing.
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.options, c.text), c.expected)
            << c.text << " sort " << int(c.options.sort) << " short " << c.options.shortList
            << " pay " << c.options.payments << " word " << c.options.wordSearch;
}

}  // namespace
}  // namespace tolvenix::test
