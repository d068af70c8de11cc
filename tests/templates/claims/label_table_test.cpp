// The insurance label work table: one row per claim written, first claims of an insurer
// told apart, another run's table left alone, and the files gone after the run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "claim_practice.h"
#include "templates/claims/label_table.h"

namespace tolvenix::test {
namespace {

// Accepts every claim and writes nothing, so the run's only output is the label table.
class NullSink : public ClaimSink {
public:
    db::Status beginClaim(const ClaimContext&) override { return {}; }
    db::Status serviceLine(const ClaimContext&) override { return {}; }
    db::Result<bool> endClaim(const ClaimContext&) override { return true; }
};

TEST(InsuranceLabelTableTest, RowPerClaimInAFreshTableRemovedAfterTheRun) {
    ClaimPractice p;
    const QString dir = QString::fromStdString(p.practice.path(TableNo::Invoice)).section('/', 0, -2);
    // Another run's table holds number 00.
    QFile other(dir + "/LABEL00.DBF");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not ours");
    other.close();

    // Bill 7: both insurers and a continuation; bill 8: the primary again.
    p.bill(7, {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GUAR", "P1"}});
    // Three lines with MaxLines 2 split bill 7 into two claims per insurer. That is four claims,
    // and bill 8 brings the total to the five expected.
    for (int i = 0; i < 3; ++i) p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "10"}}});
    p.bill(8);
    p.lines(8, {{{"CODE", "D1110"}, {"EXTENDED", "10"}}});
    ClaimRunOptions options;
    options.MaxLines = 2;

    QString path;
    {
        // The table lives only in this scope; its files must be gone once labels is destroyed.
        auto labels = InsuranceLabelTable::create(dir);
        ASSERT_TRUE(labels.ok()) << labels.status().message();
        path = (*labels)->path();
        EXPECT_TRUE(path.endsWith("/LABEL01.DBF"));
        NullSink sink;
        ClaimRunResult result;
        ASSERT_TRUE(RunClaimsAndMark(p.practice.files, options, sink, {}, 1, &result,
                                     labels->get())
                        .ok());
        EXPECT_EQ(result.Claims, 5);
        db::Cursor& c = (*labels)->cursor();
        QStringList rows;
        // Each row reads as TYPE and CODE, then the company cut to its column. A 0 marks an
        // insurer's first claim, so DELTA has one 0 and two 1s.
        for (db::Status s = c.first(); s && !c.eof(); s = c.next())
            rows << QString::fromStdString(c.asString("TYPE") + c.asString("CODE")).simplified() +
                        "|" + QString::fromStdString(c.asString("COMPANY")).trimmed();
        rows.sort();
        EXPECT_EQ(rows, QStringList({"0DELTA|Delta Dent", "0METLIFE|MetLife", "1DELTA|Delta Dent",
                                     "1DELTA|Delta Dent", "1METLIFE|MetLife"}));
    }
    EXPECT_FALSE(QFile::exists(path));
    // The index may be named in either case, so both spellings must be absent.
    EXPECT_FALSE(QFile::exists(path.chopped(4) + ".CDX") || QFile::exists(path.chopped(4) + ".cdx"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("not ours"));
}

}  // namespace
}  // namespace tolvenix::test
