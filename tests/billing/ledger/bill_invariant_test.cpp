// Random bill entry followed by the balance reset: the reset rebuilds from the lines exactly
// the totals bill entry wrote (last dates after deletions and edited payments aside, and the
// first visit date, which the reset keeps).
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "bill_session_fixture.h"
#include "billing/balance_reset.h"
#include "core/data/file_form_tables.h"

namespace tolvenix::test {
namespace {

// Each seed drives one replayable run of random bill entry; snapshot turns a table into text that
// can be compared before and after the reset.
class BillInvariant : public ::testing::TestWithParam<quint32>, public BillPractice {
protected:
    // One line per row; a blank number reads as 0, as the reset zeroes every total.
    std::string snapshot(int table, const char* key, const QStringList& fields) {
        // Each row reads "key: FIELD=value ...", for example "1: CHARGES=110.20 PAYMENTS=-50.00",
        // and the rows are joined by newlines.
        QStringList out;
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
        EXPECT_TRUE(c.ok());
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next()) {
            QString row = QString::fromStdString((*c)->asString(key)) + ":";
            for (const QString& field : fields) {
                const int index = (*c)->fieldIndex(field.toStdString());
                // Numeric fields go through asNumber with two decimals, so a stored 5 and 5.00
                // print alike on both sides of the comparison.
                const bool number = (*c)->fieldDef(index).type == db::FieldType::Numeric;
                row += " " + field + "=" +
                       (number ? QString::number((*c)->asNumber(index), 'f', 2)
                               : QString::fromStdString((*c)->asString(index)));
            }
            out << row;
        }
        // Sorting makes the comparison independent of the order in which the rows lie in the file.
        out.sort();
        return out.join("\n").toStdString();
    }
};

TEST_P(BillInvariant, TheBalanceResetReproducesWhatBillEntryWrote) {
    // A fixed seed replays the same sequence of choices, so a failing parameter reproduces
    // exactly.
    QRandomGenerator random(GetParam());
    const QStringList patients = {"SMITH1", "SMITH2", "JONES1"};
    const char* const codes[] = {"EXAM", "PAY", "INSP", "ADJ", "WO", "GOODS", "STOCK"};
    const char* const payCodes[] = {"PAY", "INSP", "ADJ", "WO"};
    QDate day(2024, 1, 1);
    bool lastDatesMoved = false;  // a deletion or an edited payment: the reset may see others
    QList<double> bills;
    // Each call moves day forward one, so every dated line or payment is later than all before it.
    auto dateText = [&] {
        day = day.addDays(1);
        return day.toString("M/d/yyyy");
    };
    auto amountText = [&] {
        // bounded(1, 40000) yields 1 to 39999 cents, so amounts run from 0.01 to 399.99.
        return QString::number(random.bounded(1, 40000) / 100.0, 'f', 2);
    };
    auto unitsText = [&] {
        static const char* const units[] = {"1", "1", "2", "1.5", "0.25", "3"};
        // "1" is two of the six entries, so a single unit comes up a third of the time.
        return QString(units[random.bounded(6)]);
    };

    for (int round = 0; round < 25; ++round) {
        auto s = session();
        const QString patient = patients[random.bounded(3)];
        QString number;
        // Once any bill exists, about one round in three (bounded(3) == 0) reopens one instead of
        // making a new bill.
        if (!bills.isEmpty() && random.bounded(3) == 0) {
            // Reopen a bill (its own patient's).
            number = QString::number(bills[random.bounded(bills.size())], 'f', 0);
        }
        BillHeader header{patient, number, QDate(2024, 1, 1), "DDS"};
        // Open refuses another patient's bill but writes that bill's patient into header.patient,
        // as HeaderChecksNameTheFieldToCorrect shows, so the retry uses the header as Open left
        // it.
        if (!s->Open(header)) {
            header.patient = header.patient;  // another patient's bill: open it as that one
            ASSERT_TRUE(s->Open(header)) << messages.lastText().toStdString();
        }
        // Numbers are recorded once each, whether the bill was new or reopened.
        if (!bills.contains(s->billNumber())) bills << s->billNumber();

        const int steps = random.bounded(1, 9);
        for (int step = 0; step < steps; ++step) {
            // Ops 0 to 4 add a line, 5 and 6 edit one, 7 deletes the first, 8 pays the first, 9
            // deletes all; a bill without lines always adds, since the others need a current line,
            // and an unknown hasLines counts as none.
            const int op = random.bounded(10);
            db::Cursor& c = s->lines();
            if (op <= 4 || !s->hasLines().value_or(false)) {
                const char* code = codes[random.bounded(7)];
                Values values{{"AMOUNT", amountText()}, {"UNITS", unitsText()},
                              {"DATE", dateText()}};
                if (QString(code) == "ADJ" && random.bounded(2)) values[0].second.prepend("-");
                // A quarter of the lines are taxable at entry, and a quarter are made taxable by a
                // later edit, so both ways of setting tax are covered.
                if (random.bounded(4) == 0) values.push_back({"TAXABLE", "T"});
                ASSERT_TRUE(line(*s, code, values)) << messages.lastText().toStdString();
                if (random.bounded(4) == 0) {
                    // Taxable set on a later edit, as the line detail does.
                    ASSERT_TRUE(s->EditLine());
                    ASSERT_TRUE(setValues(c, {{"TAXABLE", "T"}}).ok());
                    ASSERT_TRUE(s->PostLine());
                }
            } else if (op <= 6) {
                ASSERT_TRUE(c.first().ok());
                for (int k = random.bounded(4); k > 0 && !c.eof(); --k) (void)c.next();
                // If next ran past the end, last puts the cursor back on a real line before it is
                // edited.
                if (c.eof()) (void)c.last();
                const QString type = QString::fromStdString(c.asString("CODE_TYPE"));
                if (type == "PP" || type == "IP") lastDatesMoved = true;
                ASSERT_TRUE(s->EditLine());
                Values values{{"AMOUNT", amountText()}, {"UNITS", unitsText()}};
                if (random.bounded(3) == 0) {
                    // A changed code can change the line's type, so the last dates are no longer
                    // compared.
                    values.push_back({"CODE", codes[random.bounded(7)]});
                    lastDatesMoved = true;
                }
                ASSERT_TRUE(setValues(c, values).ok());
                ASSERT_TRUE(s->PostLine()) << messages.lastText().toStdString();
            } else if (op == 7) {
                ASSERT_TRUE(c.first().ok());
                ASSERT_TRUE(s->DeleteLine()) << messages.lastText().toStdString();
                lastDatesMoved = true;
            } else if (op == 8) {
                ASSERT_TRUE(c.first().ok());
                ItemPayment payment{c.recordNumber(), c.asNumber("ITEM"), amountText(),
                                    payCodes[random.bounded(4)], day.addDays(1), day.addDays(1),
                                    "RDH", random.bounded(2) == 0, "note"};
                // The payment was dated day + 1, so day moves with it and later lines stay after
                // it.
                day = day.addDays(1);
                ASSERT_TRUE(s->PayItem(payment)) << messages.lastText().toStdString();
            } else {
                ASSERT_TRUE(s->DeleteAllLines());
                lastDatesMoved = true;
            }
        }
        ASSERT_TRUE(s->Close()) << messages.lastText().toStdString();
    }

    const QStringList billFields = {"CHARGES",    "PAYMENTS",   "TAX",        "TAXABLE",
                                    "BALANCE",    "PENDING",    "AGING_TYPE", "AGING_CODE",
                                    "AGING_SUB",  "AGING_INS",  "INS1_PAID",  "BILL_PAT"};
    QStringList patientFields = {"CHARGES",    "PAYMENTS",   "BALANCE", "FAMILY_FEE",
                                 "FAMILY_PAY", "FAMILY_BAL", "BAL_FLAG"};
    // Without a deletion or an edited payment, the reset must also reproduce the last charge date,
    // the last payment date and the last payment.
    if (!lastDatesMoved) patientFields << "LAST_DATE" << "LAST_PDATE" << "LAST_PMT";
    const QStringList contactFields = {"FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"};
    const std::string billsBefore = snapshot(TableNo::Invoice, "INVOICE", billFields);
    const std::string patientsBefore = snapshot(TableNo::Patient, "CODE", patientFields);
    const std::string contactsBefore = snapshot(TableNo::Contact, "CODE", contactFields);
    // Guards against a run that left no bill, which would make the comparison empty.
    ASSERT_FALSE(billsBefore.empty());

    FileFormTables tables(practice.files);
    MaintenanceProgress progress;
    // No question is given, so no duplicate bill number is put to the user.
    ASSERT_TRUE(BalanceReset(tables, progress, nullptr).Run(false));
    EXPECT_EQ(snapshot(TableNo::Invoice, "INVOICE", billFields), billsBefore);
    EXPECT_EQ(snapshot(TableNo::Patient, "CODE", patientFields), patientsBefore);
    EXPECT_EQ(snapshot(TableNo::Contact, "CODE", contactFields), contactsBefore);
}

// Four seeds, each a different replayable run.
INSTANTIATE_TEST_SUITE_P(Seeds, BillInvariant, ::testing::Values(1u, 7u, 2024u, 31337u));

}  // namespace
}  // namespace tolvenix::test
