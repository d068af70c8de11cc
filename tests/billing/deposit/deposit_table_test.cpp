/*
 * Builds and checks the deposit table, which has a cash row for the amount typed and then check
 * rows gathered from the payment lines of one date, written to a DEPnn file in the practice
 * folder. SetUp files six codes and eleven lines. Their mix of code type, description, deposit
 * flag and note decides which lines a deposit takes and which merge. The tests read the built
 * table back in key order through rows().
 */
#include <gtest/gtest.h>

#include <QFile>

#include "billing/deposit/deposit_table.h"
#include "core/rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

class Deposit : public ::testing::Test {
protected:
    void SetUp() override {
        // CHK is an IP code with no deposit flag, yet its lines fill the CHECK10452 row, whose
        // type is I.
        code("CHK", "IP", "Insurance check", false);
        code("PCHK", "PP", "Check Payment", false);  // by its description
        code("CARD", "PP", "Card payment", true);    // by its flag
        // A PP code with neither a check description nor the flag: its 70.00 line appears in no
        // expected row.
        code("CASHPAY", "PP", "Cash payment", false);
        code("ADJ", "CA", "Check adjustment", true);  // never: not a payment
        // A write-off with the flag set; like ADJ, its line appears in no row.
        code("WO", "WO", "Write off", true);
        // The two lines share the note 10452 and merge: 100 + 50.5 gives the single CHECK10452 row
        // of 150.50.
        line("3/4/2024", "CHK", -100, "10452");
        line("3/4/2024", "CHK", -50.5, "10452");
        // Lines with an empty note do not merge: they give two CHECK rows, of 20.00 and of 30.00.
        line("3/4/2024", "PCHK", -20, "");
        line("3/4/2024", "PCHK", -30, "");
        // These notes of 45 characters agree in their first 40, so both lines get the same key: 15
        // + 5 gives one row of 20.00, keyed CHECK plus forty A's.
        line("3/4/2024", "CARD", -15, std::string(45, 'A').c_str());
        line("3/4/2024", "CARD", -5, (std::string(40, 'A') + "BBBBB").c_str());
        line("3/4/2024", "CASHPAY", -70, "cash");
        line("3/4/2024", "ADJ", -3, "x");
        line("3/4/2024", "WO", -4, "x");
        line("3/4/2024", "GONE", -9, "x");  // code no longer on file
        // Dated the next day, so only the second deposit, for 3/5/2024, takes it.
        line("3/5/2024", "CHK", -500, "10452");
    }
    // Files one code row, with the deposit flag stored as the letter T or F.
    void code(const char* code, const char* type, const char* desc, bool deposit) {
        ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", code},
                                                     {"CODE_TYPE", type},
                                                     {"DESC", desc},
                                                     {"DEPOSIT", deposit ? "T" : "F"}})
                        .ok());
    }
    // Appends and posts one line for SMITH1 on invoice 12, with AMOUNT the negated EXTENDED, so a
    // -20 line carries AMOUNT 20. The line's CODE_TYPE is IP only for CHK and PP for every other
    // code, so ADJ and WO lines are stored as PP; leaving them out must come from the code file.
    void line(const char* date, const char* code, double extended, const char* note) {
        db::Cursor& t = practice[TableNo::Tran];
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(setValues(t, {{"DATE", date},
                                  {"CODE", code},
                                  {"CLIENT", "SMITH1"},
                                  {"PATIENT", "SMITH1"},
                                  {"CODE_TYPE", QString(code) == "CHK" ? "IP" : "PP"},
                                  {"INVOICE", "12"},
                                  {"AMOUNT", QString::number(-extended)},
                                  {"EXTENDED", QString::number(extended)}})
                        .ok());
        // The note goes into the memo field before post(), so it is saved with the row.
        ASSERT_TRUE(t.setMemoText("NOTES", note).ok());
        ASSERT_TRUE(t.post().ok());
    }
    // "KEY|AMOUNT|EXTENDED|CODE_TYPE" per row in key order.
    std::vector<std::string> rows(db::Cursor& c) {
        std::vector<std::string> out;
        // Walks from first() until eof or a failed status; KEY is trimmed so the expected strings
        // need no padding.
        for (db::Status s = c.first(); s && !c.eof(); s = c.next())
            out.push_back(QString::fromStdString(c.asString("KEY")).trimmed().toStdString() + "|" +
                          c.asString("AMOUNT") + "|" + c.asString("EXTENDED") + "|" +
                          c.asString("CODE_TYPE"));
        return out;
    }
    // The transaction file's folder, the path up to its last '/', passed as the folder of the
    // deposit file.
    QString dir() {
        QString path = QString::fromStdString(practice.path(TableNo::Tran));
        return path.left(path.lastIndexOf('/'));
    }
    PracticeFiles practice{TableNo::Firm, TableNo::Code, TableNo::Tran};
};

TEST_F(Deposit, CashRowAndOneRowPerCheque) {
    // 125.5 is the cash typed for the deposit; it becomes the CASH row, with an empty CODE_TYPE.
    auto table = BuildDepositTable(practice.files, {125.5, QDate(2024, 3, 4), dir()});
    ASSERT_TRUE(table.ok()) << table.status().message();
    EXPECT_TRUE(table->path.endsWith("DEP00.dbf"));
    const std::string forty(40, 'A');
    // Key order puts CASH before the CHECK rows; the CASHPAY, ADJ, WO and GONE lines appear in
    // none.
    EXPECT_EQ(rows(*table->cursor),
              (std::vector<std::string>{"CASH|125.50|125.50|", "CHECK|20.00|20.00|P",
                                        "CHECK|30.00|30.00|P", "CHECK10452|150.50|150.50|I",
                                        "CHECK" + forty + "|20.00|20.00|P"}));

    // A second deposit while the first table is still open takes the next file; no cash row.
    auto second = BuildDepositTable(practice.files, {0, QDate(2024, 3, 5), dir()});
    ASSERT_TRUE(second.ok());
    // DEP00 is still held open through table's cursor, so the next number is taken, and a cash
    // amount of 0 gives no CASH row.
    EXPECT_TRUE(second->path.endsWith("DEP01.dbf"));
    EXPECT_EQ(rows(*second->cursor), std::vector<std::string>{"CHECK10452|500.00|500.00|I"});
    // Once closed, the first file is used again.
    table->cursor.reset();
    auto third = BuildDepositTable(practice.files, {0, QDate(2024, 3, 6), dir()});
    ASSERT_TRUE(third.ok());
    // DEP00 is free again after the reset; no line is dated 3/6/2024, so it holds no rows.
    EXPECT_TRUE(third->path.endsWith("DEP00.dbf"));
    EXPECT_TRUE(rows(*third->cursor).empty());
}

TEST_F(Deposit, NewRowCarriesTheLinesFields) {
    auto table = BuildDepositTable(practice.files, {0, QDate(2024, 3, 4), dir()});
    ASSERT_TRUE(table.ok());
    db::Cursor& c = *table->cursor;
    ASSERT_TRUE(moveTo(c, "CODE", "CHECK"));
    EXPECT_EQ(c.asString("CLIENT"), "SMITH1");
    EXPECT_EQ(c.asString("INVOICE"), "12");
    EXPECT_EQ(c.asString("UNITS"), "1.00000");
    // The date is read back as yyyyMMdd and UNITS with five decimals.
    EXPECT_EQ(c.asString("DATE"), "20240304");
}

}  // namespace
}  // namespace tolvenix::test
