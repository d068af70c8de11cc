/*
 * Tests of the auto-fill hint over the patients table, run in a small window with a shared hint
 * panel. One edit is bound to an appointment's PATIENT field, one is plain, and a third only takes
 * focus. Typing fills the panel and AutoFillValue from the first matching patient. Leaving the
 * edit while the panel shows writes that code into the edit, and into the row for the bound edit.
 * The tests also check where the panel sits and how wide it is, the keys line under either Enter
 * setting, a table reopened under a kept hint, and a damaged index page.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <utility>

#include "cdx_pages.h"
#include "core/data/data_dictionary.h"
#include "core/kit/enter_key_rule.h"
#include "core/qt_printing.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "data_aware_test_util.h"
#include "practice_table_test_util.h"

namespace tolvenix::ui {
namespace {

using test::createPracticeTable;
using test::typeText;

// The panel text for the first patient. Its stored birth date 19700512 shows as 5/12/1970, while
// rows without a birth date show only code and name.
const QString kSmith01 = QStringLiteral("SMITH01 - Anna Smith,  Birth Date:5/12/1970");

// An appointment window in small: a patient code edit bound to the appointment's PATIENT
// field with the hint over the patients, a plain code edit, and the window's hint panel.
class AutoFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureTestApplication(); }

    void SetUp() override {
        // SetTrapEnter is a global switch, so TearDown turns it off again. The keys line in the
        // panel reads its value.
        SetTrapEnter(true);
        m_patients = createPracticeTable(
            m_dir, TableNo::Patient,
            {{{"CODE", "SMITH01"},
              {"LASTNAME", "Smith"},
              {"FIRSTNAME", "Anna"},
              {"BIRTHDATE", "19700512"}},
             {{"CODE", "SMITH02"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "John"}},
             {{"CODE", "ADA01"}, {"LASTNAME", "Doe"}, {"FIRSTNAME", "Jane"}}});
        // One appointment row, so the data source has a current row that the bound edit can put
        // into Edit.
        m_appts = createPracticeTable(m_dir, TableNo::Appt, {{{"DESC", "Cleaning"}}});
        ASSERT_TRUE(m_patients && m_appts);
        m_source = std::make_unique<DataSource>(m_appts.get());

        m_window.setGeometry(400, 100, 600, 400);
        m_patientEdit = new QLineEdit(&m_window);
        m_patientEdit->setGeometry(20, 30, 100, 24);
        new LineEditLink(m_patientEdit, m_source.get(), "PATIENT");
        m_plainEdit = new QLineEdit(&m_window);
        m_plainEdit->setGeometry(20, 90, 100, 24);
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(20, 150, 100, 24);
        m_panel = new TAutoFillPanel(&m_window);
        new AutoFillHint(m_patientEdit, m_patients.get(), TableNo::Patient, m_panel);
        new AutoFillHint(m_plainEdit, m_patients.get(), TableNo::Patient, m_panel, AutoFillBelow);
        // setFocus and the focus-out that writes the code only take effect in an active window, so
        // the setup waits for activation before any test runs.
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void TearDown() override { SetTrapEnter(false); }

    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        typeText(edit, text);
    }

    // A hidden panel reads as empty text, so a stale label never passes for a shown hint.
    QString shown() const {
        return m_panel->isHidden() ? QString() : m_panel->LabelAutoFill()->text();
    }

    db::testing::TempDir m_dir;
    std::unique_ptr<db::Cursor> m_patients, m_appts;
    std::unique_ptr<DataSource> m_source;
    ScriptedMessages m_messages;
    QWidget m_window;
    QLineEdit *m_patientEdit = nullptr, *m_plainEdit = nullptr, *m_other = nullptr;
    TAutoFillPanel* m_panel = nullptr;
};

TEST_F(AutoFillTest, TypingProposesThePatientAndLeavingWritesItsCodeIntoTheField) {
    typeInto(m_patientEdit, "smi");
    EXPECT_EQ(shown(), kSmith01);
    EXPECT_EQ(AutoFillValue, "SMITH01");
    // The text is now "smith j", and the expected hint moves from Anna's row to John's.
    typeText(m_patientEdit, "th j");
    EXPECT_EQ(shown(), "SMITH02 - John Smith");

    // Leaving the edit hides the panel and takes SMITH02. The bound source goes into Edit with the
    // code in PATIENT, but nothing reaches the file until post.
    m_other->setFocus();
    EXPECT_TRUE(m_panel->isHidden());
    EXPECT_EQ(m_patientEdit->text(), "SMITH02");
    EXPECT_EQ(m_source->state(), DataSetState::Edit);
    EXPECT_EQ(m_appts->asString("PATIENT"), "SMITH02");
    ASSERT_TRUE(m_source->post().ok());
    // DATA07.dbf is the appointments table. storedValue opens it again read-only, so this checks
    // what post wrote.
    EXPECT_EQ(test::storedValue(m_dir.path("DATA07.dbf"), 1, "PATIENT"), "SMITH02");
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A kept window's hint over one of the shared tables looks in the table as it is open now: the
// runs, the backup and Open Practice close the shared tables and open them again while the
// window lives on.
TEST_F(AutoFillTest, AHintOverASharedTableLooksInItAsReopened) {
    // This hint is given m_patients itself rather than its raw pointer, so the exchange below
    // changes the cursor it reads when text is typed.
    new AutoFillHint(m_other, m_patients, TableNo::Patient, m_panel);
    db::testing::TempDir reopenedDir;
    std::unique_ptr<db::Cursor> before = std::exchange(
        m_patients, createPracticeTable(reopenedDir, TableNo::Patient,
                                        {{{"CODE", "NEW01"}, {"LASTNAME", "Newman"}}}));
    ASSERT_TRUE(m_patients);
    typeInto(m_other, "new");
    EXPECT_EQ(AutoFillValue, "NEW01");
    EXPECT_TRUE(shown().startsWith("NEW01 - "));
    // The original cursor goes back into m_patients for the rest of the fixture, and the reopened
    // one is dropped.
    m_patients = std::exchange(before, nullptr);
}

TEST_F(AutoFillTest, NoHintForAnEmptyTextOrNoMatchAndThenTheTypedTextStays) {
    typeInto(m_patientEdit, "smi");
    ASSERT_FALSE(m_panel->isHidden());
    // "smiq" matches no code or name, so the panel hides.
    typeText(m_patientEdit, "q");
    EXPECT_TRUE(m_panel->isHidden());
    m_patientEdit->selectAll();
    // With all text selected, Delete leaves the edit empty, and empty text shows no hint.
    test::pressKey(m_patientEdit, Qt::Key_Delete);
    EXPECT_TRUE(m_panel->isHidden());
    typeText(m_patientEdit, "doe");
    EXPECT_EQ(shown(), "ADA01 - Jane Doe");
    test::pressKey(m_patientEdit, Qt::Key_Backspace);
    test::pressKey(m_patientEdit, Qt::Key_Backspace);
    // Three backspaces take "doe" back to empty text.
    test::pressKey(m_patientEdit, Qt::Key_Backspace);
    EXPECT_TRUE(m_panel->isHidden());

    // A plain edit: taken while shown, kept as typed once the hint is gone.
    typeInto(m_plainEdit, "smi");
    m_other->setFocus();
    // The plain edit takes the hinted code because the panel still showed on leaving. With "smiq"
    // no hint was shown, so the typed text stays.
    EXPECT_EQ(m_plainEdit->text(), "SMITH01");
    m_plainEdit->clear();
    typeInto(m_plainEdit, "smiq");
    m_other->setFocus();
    EXPECT_EQ(m_plainEdit->text(), "smiq");

    // Text set while the edit is not focused shows nothing.
    m_plainEdit->setText("smi");
    EXPECT_TRUE(m_panel->isHidden());
}

TEST_F(AutoFillTest, PanelSitsRightOfBelowOrUnderTheRightEdgeOfTheEdit) {
    m_patientEdit->setFocus();
    m_patientEdit->setText("smi");
    const int height = m_patientEdit->height();
    // The panel's top is the edit's top plus 1.1 of its height, rounded. For a 24-pixel edit that
    // is 30 + lround(26.4) = 56.
    const int below = 30 + int(std::lround(1.1 * height));
    const struct {
        int placement;
        int left;  // in the window; -1: the right edges aligned
        int top;
    } cases[] = {
        {AutoFillRight, 20 + 100 + 25, 30},
        {AutoFillBelow, 20, below},
        {AutoFillBelowRight, -1, below},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        // The text shown comes from the edit's "smi", and each placement is shown again on the
        // same panel.
        ShowAutoFill(m_patientEdit, m_patients.get(), TableNo::Patient, "", c.placement, m_panel);
        ASSERT_FALSE(m_panel->isHidden());
        const QLabel* keys = m_panel->LabelAutoDesc();
        const QLabel* found = m_panel->LabelAutoFill();
        EXPECT_EQ(found->text(), kSmith01);
        // The expected width is the wider label text plus twice the labels' left margin.
        const int width = std::max(keys->fontMetrics().horizontalAdvance(keys->text()),
                                   found->fontMetrics().horizontalAdvance(found->text())) +
                          2 * keys->x();
        EXPECT_EQ(m_panel->width(), width);
        // For AutoFillBelowRight the panel's left is 120 - width, so both right edges line up.
        EXPECT_EQ(m_panel->pos(), QPoint(c.left < 0 ? 20 + 100 - width : c.left, c.top));
    }

    // Aligned right edges never put the panel off the screen's left edge.
    m_window.move(0, 0);
    m_patientEdit->move(0, 30);
    ShowAutoFill(m_patientEdit, m_patients.get(), TableNo::Patient, "", AutoFillBelowRight,
                 m_panel);
    // With the window and the edit at x = 0, right alignment would give a negative left. The panel
    // is expected to start at the screen's left edge instead.
    EXPECT_EQ(m_panel->mapToGlobal(QPoint(0, 0)).x(), 0);
}

TEST_F(AutoFillTest, KeysLineSaysTabWhenEnterDoesNotMoveToTheNextField) {
    for (bool trapEnter : {true, false}) {
        SetTrapEnter(trapEnter);
        // "a" matches only ADA01, so the panel shows.
        typeInto(m_plainEdit, "a");  // "ADA01"
        EXPECT_FALSE(m_panel->isHidden());
        EXPECT_EQ(m_panel->LabelAutoDesc()->text(), trapEnter
                                                        ? "Press: [Enter] to accept, [F5] for more."
                                                        : "Press: [Tab] to accept, [F5] for more.");
        m_plainEdit->clear();
    }
}

// Text sought over a damaged index page proposes nothing and says why: it is never taken for
// text that matches no row.
TEST_F(AutoFillTest, TextSoughtOverADamagedPageIsToldNotTakenForNoMatch) {
    db::testing::TempDir dir;
    const std::string path = dir.path(TableFileName("DATA", TableNo::Patient).toStdString());
    // 7919 leaves 919 modulo 1000, which shares no factor with 1000, so the 400 codes are all
    // different and come in scattered order. For example, i = 1 gives A0000919 and i = 2 gives
    // A0000838.
    const auto codeOf = [](int i) {
        return QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'));
    };
    {
        auto patients = createPracticeTable(dir, TableNo::Patient, {});
        ASSERT_NE(patients, nullptr);
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(patients->append().ok());
            ASSERT_TRUE(patients->setString("CODE", codeOf(i).toStdString()).ok());
            ASSERT_TRUE(patients->post().ok());
        }
    }
    // The CODE tag is damaged through the helper with 201. The edit then holds codeOf(200) as the
    // text sought.
    test::DamageLeafHolding(path, "CODE", 201);
    auto damaged = db::Cursor::open(path, db::AccessMode::Shared);
    ASSERT_TRUE(damaged.ok()) << damaged.status().message();
    m_plainEdit->setText(codeOf(200));
    // Earlier messages are cleared, so the single message expected comes from this ShowAutoFill
    // alone.
    m_messages.clear();
    ShowAutoFill(m_plainEdit, damaged->get(), TableNo::Patient, "", AutoFillRight, m_panel);
    // A failed seek hides the panel and shows a message naming the damage, rather than reading as
    // no match.
    EXPECT_TRUE(m_panel->isHidden());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix::ui
