// "Item Detail Options": a line or bill that cannot be stored keeps the window open with what
// was typed, after saying why; once the files take it, OK stores it and closes.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "bill_session_fixture.h"
#include "billing/ui/tran_detail_form.h"
#include "core/test_app.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

// Fixture whose practice files go through a fault-injecting file system, so a test can make writes
// to one table fail. The session stays open with SMITH1 and a 20 EXAM line for the detail window
// to edit.
class ItemDetailOptions : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        // The files are closed before the file system is swapped, so reopening them goes through
        // faults.
        practice.files.closeAll();
        practice.files.FileSystem = &faults;
        practice.open();
        s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "20"}}));
    }
    void TearDown() override {
        // Faults are cleared first so the session can close and write.
        faults.clear();
        if (s) {
            EXPECT_TRUE(s->Close());
        }
        s.reset();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
    }
    // The first of the bill's four diagnosis edits.
    static QLineEdit* billDiagnosis(ui::TTranDetailForm& dialog) {
        for (auto* group : dialog.findChildren<QGroupBox*>())
            if (group->title() == "Diagnosis for this Bill") return group->findChild<QLineEdit*>();
        return nullptr;
    }

    db::FaultInjectingFileSystem faults;
    std::unique_ptr<BillSession> s;
};

TEST_F(ItemDetailOptions, AValueThatCannotBeStoredKeepsTheWindowOpenWithIt) {
    struct Case {
        const char* value;
        int table;  // whose writes fail
        std::function<QLineEdit*(ui::TTranDetailForm&)> edit;
        std::function<std::string()> stored;
    };
    const Case cases[] = {
        {"bill's diagnosis", TableNo::Invoice, billDiagnosis,
         [&] { return bill("1", "DIAG1"); }},
        {"line's patient share", TableNo::Tran,
         [](ui::TTranDetailForm& d) { return d.EditPatResp; },
         [&] { return read(TableNo::Tran, "CODE", "EXAM", "PAT_RESP"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ui::TTranDetailForm dialog(*s);
        dialog.show();
        QLineEdit* edit = c.edit(dialog);
        ASSERT_NE(edit, nullptr);
        const std::string before = c.stored();
        edit->setText("7.50");
        messages.clear();
        // Only the table in the case fails its writes. accept() must then report the injected
        // error, keep the window and the typed 7.50, and leave the stored value unchanged.
        faults.failWritesTo(practice.path(c.table));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(messages.lastText().contains("Injected")) << messages.lastText().toStdString();
        EXPECT_EQ(edit->text(), "7.50");
        EXPECT_EQ(c.stored(), before);

        faults.clear();
        // With writes working again, the same accept stores 7.50 and closes. The stored text is
        // trimmed because the field may be padded.
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(QString::fromStdString(c.stored()).trimmed(), "7.50");
    }
}

}  // namespace
}  // namespace tolvenix::test
