// The billing code list window in its three ways of use.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "billing/billing_practice.h"
#include "billing/codes/code_delete.h"
#include "billing/ui/codes/code_list.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

class CodeListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        db::Cursor& codes = m_practice[TableNo::Code];
        for (auto [code, desc, type] : {std::tuple{"D1110", "Prophylaxis", "CH"},
                                        std::tuple{"D2740", "Crown", "CH"},
                                        std::tuple{"PAY", "Patient payment", "PP"}})
            ASSERT_TRUE(addRow(codes, {{"CODE", code}, {"DESC", desc}, {"CODE_TYPE", type}}).ok());
        auto lines = OwnCursor(m_practice, TableNo::Tran);
        ASSERT_TRUE(addRow(*lines, {{"CODE", "D2740"}}).ok());
        m_practice.files.Firm.reset();
    }

    void find(ui::TCodeList* list, const QString& text) {
        list->EditFind->setText(text);
        emit list->EditFind->textEdited(text);
    }

    PracticeFiles m_practice = MakeBillingFiles();
    ScriptedMessages m_messages;
};

// A code file the list cannot read (its header damaged under the program) is told, and the
// list is not shown as one of a practice without codes: it answers as cancelled.
TEST_F(CodeListWindow, CodesThatCannotBeReadAreToldAndTheListIsNotShown) {
    m_practice.files.closeTable(TableNo::Code);  // no other opening of it in the program
    QFile file(QString::fromStdString(m_practice.path(TableNo::Code)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray sound = file.readAll();
    ASSERT_TRUE(file.seek(32) && file.write(QByteArray(1, '\x01')) == 1);  // no field name
    file.flush();
    bool shown = false;
    onNextModal<ui::TCodeList>([&](ui::TCodeList*) { shown = true; });
    {
        ui::TCodeList list(m_practice.files);
        list.exec();
        EXPECT_EQ(list.ResultCode(), 0);
        EXPECT_FALSE(list.isVisible());
    }
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
    ASSERT_TRUE(file.seek(0) && file.write(sound) == sound.size());
}

TEST_F(CodeListWindow, PickListMovesTheSharedCursorToTheChosenCode) {
    ui::TCodeList list(m_practice.files);
    list.PaymentsOnly = true;
    onNextModal<ui::TCodeList>([&](ui::TCodeList* l) {
        EXPECT_TRUE(l->CheckBoxPayments->isChecked());
        EXPECT_FALSE(l->BitBtnNew->isVisible());
        EXPECT_EQ(l->DBGrid1->model()->rowCount(), 1);
        l->OKClick();
    });
    list.exec();
    EXPECT_EQ(list.ResultCode(), ui::ResultDialog::kAccept);
    EXPECT_EQ(m_practice[TableNo::Code].asString("CODE"), "PAY");
}

TEST_F(CodeListWindow, MaintenanceEditOpensTheCodeWindowOnTheRow) {
    ui::TCodeList list(m_practice.files);
    uint32_t opened = 99;
    list.Maintenance = true;
    list.openCodeForm = [&](uint32_t recno) { opened = recno; };
    onNextModal<ui::TCodeList>([&](ui::TCodeList* l) {
        find(l, "d27");
        l->OKClick();
    });
    list.exec();
    EXPECT_EQ(opened, 2u);
}

TEST_F(CodeListWindow, DeleteRefusesACodeInUseAndRemovesAFreeOne) {
    ui::TCodeList list(m_practice.files);
    list.openCodeForm = [](uint32_t) {};
    onNextModal<ui::TCodeList>([&](ui::TCodeList* l) {
        find(l, "D2740");
        m_messages.answer(MessageAnswer::Yes);
        l->DeleteClick();
        EXPECT_EQ(m_messages.lastText(), kCodeUsedInTransactionMessage);
        find(l, "D1110");
        m_messages.answer(MessageAnswer::Yes);
        l->DeleteClick();
        l->reject();
    });
    list.exec();
    EXPECT_FALSE(moveTo(m_practice[TableNo::Code], "CODE", "D1110"));
    EXPECT_TRUE(moveTo(m_practice[TableNo::Code], "CODE", "D2740"));
}

// Text past the last code, by code and by description, in the whole list, the short list and
// the payment codes: no row is shown chosen, and neither OK nor Edit takes one; a row the user
// then picks is taken. The short list and the payments narrow the list, so they show no row.
TEST_F(CodeListWindow, TextPastTheLastCodeChoosesNothing) {
    // Every code on the short list, so that its range has rows to type past.
    db::Cursor& codes = m_practice[TableNo::Code];
    for (db::Status st = codes.first(); st && !codes.eof(); st = codes.next())
        ASSERT_TRUE(codes.edit() && codes.setString("SHORT_LIST", "Y") && codes.post());
    enum class View { All, ShortList, Payments };
    for (const View view : {View::All, View::ShortList, View::Payments}) {
        for (const int sort : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "view " << int(view) << " sort " << sort);
            ui::TCodeList list(m_practice.files);
            list.Maintenance = true;
            uint32_t opened = 99;
            bool picked = false;
            list.openCodeForm = [&](uint32_t recno) { opened = recno; };
            onNextModal<ui::TCodeList>([&](ui::TCodeList* l) {
                l->ComboBoxSort->setCurrentIndex(sort);
                if (view == View::ShortList) l->CheckBoxShort->setChecked(true);
                if (view == View::Payments) l->CheckBoxPayments->setChecked(true);
                find(l, "ZZZZ");
                EXPECT_FALSE(l->DBGrid1->selectionModel()->hasSelection());
                EXPECT_EQ(l->DBGrid1->model()->rowCount() > 0, view == View::All);
                l->OKClick();
                // Edit on a view without rows is New, which a range that matches nothing leaves.
                if (view == View::All) l->EditClick();
                EXPECT_TRUE(l->isVisible());
                EXPECT_EQ(opened, 99u);
                if (l->DBGrid1->model()->rowCount() > 0) {
                    picked = true;
                    l->DBGrid1->setCurrentIndex(l->DBGrid1->model()->index(0, 0));
                    l->EditClick();
                } else {
                    l->reject();
                }
            });
            list.exec();
            if (picked) {
                EXPECT_NE(opened, 99u);
                EXPECT_NE(opened, 0u);
            }
        }
    }
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix::test
