// The book's look-ups over a damaged index page: what is only shown is left out (never another
// row's), the failure is reported once a pass however many rows meet it, and the printed day
// sheet stops instead of printing without it.
#include <QFile>
#include <QFileInfo>

#include "book_fixture.h"
#include "core/cdx_pages.h"
#include "core/memo_blocks.h"
#include "core/data/damage_repair.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "schedule/day_print_table.h"
#include "schedule/search/free_time.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/views/month_days.h"

namespace tolvenix::test {
namespace {

class ScheduleLookupDamage : public BookTest {
protected:
    void SetUp() override {
        m_prefix = DataPrefix();
        SetDataPrefix(QStringLiteral("TEST"));
        ForgetOfferedRepairs();
        ASSERT_TRUE(addRow(m_files[TableNo::Code], {{"CODE", "D1110"}, {"DESC", "Prophylaxis"},
                                                    {"APPT_COLOR", "255"}}).ok());
        for (int n = 1; n <= 3; ++n) {
            const QString code = QStringLiteral("P%1").arg(n);
            ASSERT_TRUE(addRow(m_files[TableNo::Patient],
                               {{"CODE", code}, {"LASTNAME", "Last" + code},
                                {"PHONE", QStringLiteral("555-010%1").arg(n)}})
                            .ok());
            addAppt({{"DATE", "1/5/2026"}, {"TIME", QString::number(800 + 100 * n)},
                     {"DESC", "Patient " + code}, {"PATIENT", code}, {"PROCEDURE", "D1110"}});
        }
    }
    void TearDown() override {
        Maintenance() = MaintenanceSeams{};
        ForgetOfferedRepairs();
        SetDataPrefix(m_prefix);
    }

    // Rows whose codes sort before the practice's go into the table, then the index leaf of
    // tag CODE holding `code` is overwritten: the opening (at the first row) reads sound pages,
    // a search for `code` meets the damage.
    void damageLeafOf(int table, const QString& code) {
        db::Cursor& rows = m_files[table];
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(addRow(rows, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                          QLatin1Char('0'))}})
                            .ok());
        ASSERT_TRUE(moveTo(rows, "CODE", code.toStdString()));
        const uint32_t recno = rows.recordNumber();
        m_files.files.closeAll();
        DamageLeafHolding(path(table), "CODE", recno);
        m_files.open();
    }

    // The messages a pass showed: with the repair seam its offer, without it the failure.
    void expectReportedOnce(int table, bool repairSeam) {
        ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
        if (repairSeam) {
            EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(table));
            EXPECT_EQ(m_repaired, std::vector<int>{table});
        } else {
            EXPECT_TRUE(m_messages.shown()[0].text.contains("damaged")) << m_messages.lastText().toStdString();
        }
    }

    // With the repair seam the damage prompt is answered Ok and records the repair asked for.
    void armRepair(bool repairSeam) {
        m_messages.clear();
        ForgetOfferedRepairs();
        m_repaired.clear();
        Maintenance() = MaintenanceSeams{};
        if (repairSeam) {
            Maintenance().repairWhileOpen = [this](int table) { m_repaired.push_back(table); };
            m_messages.answer(MessageAnswer::Ok);
        }
    }

    QString m_prefix;
    std::vector<int> m_repaired;
};

// Every row of the grid meets the damaged patient page: none shows a phone (nor another
// patient's), and one message tells it, with or without the repair to offer.
TEST_F(ScheduleLookupDamage, AReloadOfTheGridReportsAFailedSearchOnce) {
    damageLeafOf(TableNo::Patient, QStringLiteral("P2"));
    for (const bool repairSeam : {false, true}) {
        SCOPED_TRACE(repairSeam ? "repair offered" : "no repair");
        read();
        armRepair(repairSeam);
        ui::DayGridModel model(m_book);
        model.reload();
        expectReportedOnce(TableNo::Patient, repairSeam);
        for (int n = 1; n <= 3; ++n) {
            const int row = rowAt(800 + 100 * n);
            ASSERT_GE(row, 0);
            for (int column = 2; column < model.columnCount(); ++column)
                EXPECT_EQ(model.data(model.index(row, column), Qt::DisplayRole).toString(), "") << n;
        }
    }
}

// The rows' colours come from the damaged code page: the day still reads, without them, and
// one message tells it; the printed sheet stops on the first row's code.
TEST_F(ScheduleLookupDamage, ADamagedCodePageLeavesColoursOutAndStopsTheSheet) {
    damageLeafOf(TableNo::Code, QStringLiteral("D1110"));
    for (const bool repairSeam : {false, true}) {
        SCOPED_TRACE(repairSeam ? "repair offered" : "no repair");
        armRepair(repairSeam);
        ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
        ASSERT_TRUE(m_book.ReadAppts().ok());
        expectReportedOnce(TableNo::Code, repairSeam);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(m_book.rows()[rowAt(800 + 100 * n)].color, 0) << n;
    }
    m_messages.clear();
    DayPrintTable sheet;
    const db::Status s =
        sheet.write(QFileInfo(QString::fromStdString(path(TableNo::Appt))).absolutePath(), m_book);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(TableNamedIn(s), TableNo::Code) << s.message();
}

// A series whose exception list (taking out the book's day) cannot be read: no reading of the
// day shows the series there, each fails with the damage instead, and the day book says so once.
TEST_F(ScheduleLookupDamage, AnUnreadableExceptionListShowsNoTakenOutDay) {
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "930"}, {"DESC", "Lunch"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}, {"EXCEPTIONS", "20260105"}});
    m_files.files.closeAll();
    BreakMemoHolding(path(TableNo::Appt), "20260105");
    m_files.open();
    ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
    const QList<RepeatAppt>& series = m_book.series();
    ASSERT_EQ(series.size(), 1);

    const auto shows = [](const QList<ApptSlot>& rows) {
        for (const ApptSlot& row : rows)
            if (row.desc == "Lunch") return true;
        return false;
    };
    struct Pass {
        const char* what;
        std::function<db::Status(bool* shown)> read;
    } passes[] = {
        {"day book", [&](bool* shown) {
             const db::Status s = m_book.ReadAppts();
             *shown = shows(m_book.rows());
             return s;
         }},
        {"free search", [&](bool* shown) {
             auto rows = ReadFreeSearchDay(m_files.files, "DR1", kBookDate, m_book.settings, series);
             *shown = rows && shows(*rows);
             return rows.status();
         }},
        {"month", [&](bool* shown) {
             auto lines = ReadMonthDay(nullptr, appt(), "DR1", kBookDate, series);
             *shown = lines && lines->join('|').contains("Lunch");
             return lines.status();
         }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.what);
        bool shown = true;
        const db::Status s = pass.read(&shown);
        EXPECT_FALSE(shown);
        EXPECT_EQ(s.kind(), db::ErrorKind::Corrupt) << s.message();
        EXPECT_EQ(TableNamedIn(s), TableNo::Appt) << s.message();
    }
    // The readings leave the telling to their windows.
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

}  // namespace
}  // namespace tolvenix::test
