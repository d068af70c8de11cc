// The SQL window's engine: queries over the practice tables, the type mapping, the word check,
// and that nothing a query can say writes anything.

#include <QCryptographicHash>
#include <QDirIterator>

#include "core/sql/sql_query.h"
#include "core/sql/sql_word_check.h"
#include "damaged_number.h"
#include "file_form_test_util.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

// Patients are added out of code order, P1 without a birth date and with empty notes, and the
// charges include P22, which matches no patient.
class SqlQueryTest : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        if (IsSkipped()) return;
        createPractice();
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_NE(patients, nullptr);
        struct Row {
            const char* code;
            const char* last;
            double balance;
            const char* birth;
            bool fullTime;
            const char* notes;
        };
        const Row rows[] = {
            {"P3", "Cole", 12.5, "19800102", true, "Called twice"},
            {"P1", "Adams", 0, "", false, ""},
            {"P2", "Baker", -3.25, "20010930", false, "x"},
        };
        for (const Row& r : rows) {
            ASSERT_TRUE(patients->append());
            ASSERT_TRUE(patients->setString("CODE", r.code));
            ASSERT_TRUE(patients->setString("LASTNAME", r.last));
            ASSERT_TRUE(patients->setNumber("BALANCE", r.balance));
            // An empty birth string leaves the date blank, which the query returns as an empty
            // string.
            if (*r.birth) {
                ASSERT_TRUE(patients->setDate("BIRTHDATE", db::julianFromDbf(r.birth)));
            }
            ASSERT_TRUE(patients->setBool("FULL_TIME", r.fullTime));
            ASSERT_TRUE(patients->setMemoText("NOTES", r.notes));
            ASSERT_TRUE(patients->post());
        }
        patients.reset();
        auto lines = cursor(tablePath(TableNo::Tran));
        ASSERT_NE(lines, nullptr);
        // P22 shares its first two letters with P2, so a lookup that matched by prefix would pull
        // its amount into P2.
        const std::pair<const char*, double> charges[] = {{"P2", 10}, {"P1", 4}, {"P2", 5.5}, {"P22", 1}};
        for (const auto& [patient, amount] : charges) {
            ASSERT_TRUE(lines->append());
            ASSERT_TRUE(lines->setString("PATIENT", patient));
            ASSERT_TRUE(lines->setNumber("AMOUNT", amount));
            ASSERT_TRUE(lines->post());
        }
        lines.reset();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
    }

    // Fetches up to 1000 rows; when open fails the fetch is skipped and no rows come back. Without
    // a status pointer any failure fails the test; with one the caller must check it.
    QList<QStringList> run(const QString& text, db::Status* status = nullptr) {
        QList<QStringList> rows;
        db::Status s = m_query.open(text, PracticeSqlTables(*m_files));
        if (s) s = m_query.fetch(1000, rows);
        if (status) {
            *status = s;
        } else {
            EXPECT_TRUE(s) << text.toStdString() << ": " << s.message();
        }
        return rows;
    }

    // Every file of the data folder with the hash of its bytes.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        // Hidden files and subfolders are included, so any file a write creates or changes in the
        // data folder shows up in the comparison.
        QDirIterator it(m_data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // Compares contents by SHA-256 hash, keyed by each file's path.
            files[it.filePath()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        return files;
    }

    std::unique_ptr<TFileForm> m_files;
    SqlQuery m_query;
};

TEST_F(SqlQueryTest, FiltersAndSortsWithTheFieldTypesMapped) {
    const auto rows = run(QStringLiteral(
        "SELECT CODE, LASTNAME, BALANCE, BIRTHDATE, FULL_TIME, NOTES FROM data04 "
        "WHERE CODE <> '0' ORDER BY BALANCE DESC"));
    // Numbers come back with at least one decimal (0 as "0.0"), dates as year-month-day, logicals
    // as 1 or 0, and memos as their text.
    const QList<QStringList> expected = {
        {"P3", "Cole", "12.5", "1980-01-02", "1", "Called twice"},
        {"P1", "Adams", "0.0", "", "0", ""},
        {"P2", "Baker", "-3.25", "2001-09-30", "0", "x"},
    };
    EXPECT_EQ(rows, expected);
    QStringList names;
    QList<bool> numeric;
    for (const SqlColumn& c : m_query.columns()) {
        names << c.name;
        numeric << c.numeric;
    }
    EXPECT_EQ(names, QStringList({"CODE", "LASTNAME", "BALANCE", "BIRTHDATE", "FULL_TIME", "NOTES"}));
    // BALANCE and the logical FULL_TIME count as numeric and are right-aligned; the others do not.
    EXPECT_EQ(numeric, QList<bool>({false, false, true, false, true, false}));

    // Expressions take their alignment from their values; joins and record numbers work.
    const auto counted = run(QStringLiteral(
        "SELECT COUNT(*) AS N, MAX(p.LASTNAME) FROM DATA04 p JOIN DATA01 f ON 1 = 1 "
        "WHERE p.rowid = (SELECT MAX(rowid) FROM DATA04)"));
    EXPECT_EQ(counted, (QList<QStringList>{{"1", "Baker"}}));
    EXPECT_TRUE(m_query.columns().value(0).numeric);
    EXPECT_FALSE(m_query.columns().value(1).numeric);

    // Equality on a tagged field goes through the tag and still compares whole values.
    EXPECT_EQ(run(QStringLiteral("SELECT LASTNAME FROM DATA04 WHERE CODE = 'P2'")),
              (QList<QStringList>{{"Baker"}}));
    // 'P' matches no code, though every code starts with it.
    EXPECT_TRUE(run(QStringLiteral("SELECT LASTNAME FROM DATA04 WHERE CODE = 'P'")).isEmpty());
    EXPECT_EQ(run(QStringLiteral("SELECT a.CODE, b.CODE FROM DATA04 a JOIN DATA04 b ON b.CODE = "
                                 "a.CODE ORDER BY a.CODE")),
              (QList<QStringList>{{"P1", "P1"}, {"P2", "P2"}, {"P3", "P3"}}));
    // A tag that starts with the field (PATIENT+DTOS(DATE)) finds exactly that field's rows.
    EXPECT_EQ(run(QStringLiteral("SELECT p.CODE, SUM(t.AMOUNT) FROM DATA04 p JOIN DATA12 t ON "
                                 "t.PATIENT = p.CODE GROUP BY p.CODE ORDER BY p.CODE")),
              (QList<QStringList>{{"P1", "4.0"}, {"P2", "15.5"}}));
    EXPECT_TRUE(run(QStringLiteral("SELECT * FROM DATA12 WHERE PATIENT = 'P'")).isEmpty());
}

TEST_F(SqlQueryTest, EngineErrorsAndEmptyTextAreReported) {
    db::Status s;
    // An unknown table gives an error that names it.
    run(QStringLiteral("SELECT * FROM NOSUCH"), &s);
    EXPECT_FALSE(s);
    EXPECT_NE(QString::fromStdString(s.message()).indexOf("NOSUCH"), -1) << s.message();
    run(QStringLiteral("SELEC 1"), &s);
    EXPECT_FALSE(s);
    // Text with only a comment counts as an empty query, with its own message.
    run(QStringLiteral("  -- nothing\n"), &s);
    EXPECT_EQ(QString::fromStdString(s.message()), kSqlEmptyQueryMessage);
    // A trailing semicolon and comment are one statement.
    EXPECT_EQ(run(QStringLiteral("SELECT 1; -- done\n")), (QList<QStringList>{{"1"}}));
}

// A number whose bytes are not a number fails the query with the table and field named, never
// a 0 in its place (in a column, a sum or a test).
TEST_F(SqlQueryTest, ANumberThatIsNoNumberFailsTheQuery) {
    const QString table = QStringLiteral("DATA04");
    // Overwrites P2's BALANCE bytes, so every query that reads that field must fail: listing it,
    // summing it or testing it.
    DamageNumber(tablePath(TableNo::Patient).toStdString(), "CODE", "P2", "BALANCE");
    for (const QString& text : {QStringLiteral("SELECT CODE, BALANCE FROM %1"),
                                QStringLiteral("SELECT SUM(BALANCE) FROM %1"),
                                QStringLiteral("SELECT CODE FROM %1 WHERE BALANCE < 0")}) {
        SCOPED_TRACE(text.toStdString());
        db::Status s;
        run(text.arg(table), &s);
        EXPECT_FALSE(s);
        EXPECT_NE(s.message().find("does not hold a number"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find("BALANCE"), std::string::npos) << s.message();
    }
    // A query that never reads BALANCE still returns all three rows.
    EXPECT_EQ(run(QStringLiteral("SELECT CODE FROM %1 ORDER BY CODE").arg(table)).size(), 3);
}

TEST_F(SqlQueryTest, WriteAttemptsOfEveryKindFailAndChangeNoFile) {
    const QMap<QString, QByteArray> before = snapshot();
    const QString outside = m_data.filePath(QStringLiteral("new.db"));
    const QString attempts[] = {
        "INSERT INTO DATA04 (CODE) VALUES ('NEW')",
        "REPLACE INTO DATA04 (CODE) VALUES ('NEW')",
        "UPDATE DATA04 SET LASTNAME = 'X'",
        "DELETE FROM DATA04",
        "DROP TABLE DATA04",
        "CREATE TABLE t(x)",
        "CREATE TEMP TABLE t(x)",
        "CREATE VIRTUAL TABLE v USING DATA04",
        "ALTER TABLE DATA04 RENAME TO gone",
        "ATTACH DATABASE '" + outside + "' AS other",
        "PRAGMA writable_schema = ON",
        "PRAGMA temp_store_directory = '" + m_data.path() + "'",
        "VACUUM INTO '" + outside + "'",
        "BEGIN",
        "SAVEPOINT s",
        "ANALYZE",
        "REINDEX",
        "SELECT load_extension('libc.so.6')",
        "SELECT 1; DELETE FROM DATA04",
        "SELECT 1; SELECT 2",
        "WITH x AS (SELECT 1) INSERT INTO DATA04 (CODE) SELECT * FROM x",
    };
    for (const QString& text : attempts) {
        db::Status s;
        const auto rows = run(text, &s);
        EXPECT_FALSE(s) << text.toStdString();
        EXPECT_TRUE(rows.isEmpty()) << text.toStdString();
    }
    db::Status s;
    // Two statements, even two harmless ones, get the one-statement message.
    run(QStringLiteral("SELECT 1; SELECT 2"), &s);
    EXPECT_EQ(QString::fromStdString(s.message()), kSqlOneStatementMessage);
    run(QStringLiteral("PRAGMA table_info(DATA04)"), &s);
    EXPECT_EQ(QString::fromStdString(s.message()), kSqlReadOnlyMessage);
    // Functions that reach native code are refused in any letter case and inside any query.
    for (const char* text : {"SELECT fts3_tokenizer('simple')", "SELECT FTS3_Tokenizer('porter')",
                             "SELECT fts3_tokenizer('mine', x'0000000000000000')",
                             "SELECT CODE FROM DATA04 WHERE load_extension('libc.so.6') IS NULL",
                             "SELECT (SELECT fts3_tokenizer('unicode61')) FROM DATA04"}) {
        EXPECT_TRUE(run(QString::fromLatin1(text), &s).isEmpty()) << text;
        EXPECT_FALSE(s) << text;
        EXPECT_NE(s.message().find("not authorized"), std::string::npos) << s.message();
    }
    // The query and the practice files are closed before the last snapshot, so it sees the folder
    // after everything is released.
    m_query.close();
    m_files.reset();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SqlQueryTest, CancelStopsARunningQuery) {
    int asked = 0;
    // The first check answers no and every later one yes, so the query runs for a while before it
    // is stopped.
    m_query.setCancelCheck([&asked] { return ++asked > 1; });
    db::Status s;
    // The recursive query has no end, so only the cancel check can stop it.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                       "SELECT COUNT(*) FROM n"),
        &s);
    EXPECT_EQ(QString::fromStdString(s.message()), kSqlCancelledMessage);
    EXPECT_GT(asked, 1);
}

TEST(SqlWordCheck, FirstRefusedWordInItsOrderAnywhereInTheText) {
    // A word is found inside longer words and quoted strings in any case, and the first word of
    // the list wins: ALTER before DROP and GRANT, EXECUTE before UPDATE, CREATE before DELETE. An
    // empty result means no word is refused, and INSERT is not on the list.
    const std::pair<const char*, const char*> cases[] = {
        {"select * from data04", ""},
        {"select last_update from data04", "UPDATE"},  // inside a longer name
        {"grant; drop; alter", "ALTER"},               // the list's order, not the text's
        {"Select created from x where y = 'delete'", "CREATE"},
        {"deleted", "DELETE"},
        {"execute update", "EXECUTE"},
        {"backdrop", "DROP"},
        {"GRANTED", "GRANT"},
        {"insert into data04 values (1)", ""},  // left to the engine, which refuses it
    };
    for (const auto& [text, word] : cases) {
        EXPECT_EQ(RefusedSqlWord(QString::fromLatin1(text)), QString::fromLatin1(word)) << text;
    }
    // The message names the word as given.
    EXPECT_EQ(SqlWordRefusedMessage(QStringLiteral("UPDATE")),
              QStringLiteral("The SQL command UPDATE is not permitted in Tolvenix SQL queries."));
}

}  // namespace
}  // namespace tolvenix::test
