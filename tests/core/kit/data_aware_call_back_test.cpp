#include <QLineEdit>

#include "core/shell/messages.h"
#include "core/ui/kit/call_back.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "data_aware_test_util.h"
#include "other_workstation.h"

namespace tolvenix::ui {
namespace {

// The source is the opener's: the window that opens the pick list.
class CallBackTest : public test::PatientSourceTest {
protected:
    void SetUp() override {
        openPatients([](db::Cursor& c) {
            test::addRow(c, [](db::Cursor& r) {
                EXPECT_TRUE(r.setString("CODE", "SMITH").ok());
                EXPECT_TRUE(r.setString("LASTNAME", "Smith").ok());
            });
        });
    }

    std::string stored(const char* field) { return test::storedValue(m_path, 1, field); }
};

TEST_F(CallBackTest, PickListWritesItsCodeIntoTheOpenersFieldOnceAndCallsBackOnce) {
    QLineEdit openerEdit;
    new LineEditLink(&openerEdit, m_source.get(), "LASTNAME");
    int returns = 0;
    DataSetState stateSeenByHandler = DataSetState::Inactive;
    TCallBack pickList;  // the list window's own target
    pickList.SetTarget(m_source.get(), "LASTNAME");
    pickList.setOnReturn([&] {
        ++returns;
        stateSeenByHandler = m_source->state();
    });
    ASSERT_TRUE(pickList.armed());

    pickList.ReturnValue("JONES");  // the list closes on its chosen row
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(stateSeenByHandler, DataSetState::Edit);
    EXPECT_EQ(openerEdit.text(), "JONES");
    EXPECT_FALSE(pickList.armed());
    EXPECT_FALSE(pickList.hasOnReturn());

    ASSERT_TRUE(m_source->setFieldText("LASTNAME", "Other").ok());
    pickList.ReturnValue("BAKER");  // closing again delivers nothing
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(m_cursor->asString("LASTNAME"), "Other");
    m_source->cancel();

    // A new row being entered is filled without leaving insert.
    ASSERT_TRUE(m_source->append().ok());
    pickList.SetTarget(m_source.get(), "CODE");
    pickList.ReturnValue("NEWCODE");
    EXPECT_EQ(m_source->state(), DataSetState::Insert);
    EXPECT_EQ(m_cursor->asString("CODE"), "NEWCODE");
    ASSERT_TRUE(m_source->post().ok());
}

TEST_F(CallBackTest, BlankFieldNameDeliversIntoTheControl) {
    QLineEdit hiddenCode;
    int returns = 0;
    TCallBack target;
    target.SetTarget(m_source.get(), "", &hiddenCode);
    target.setOnReturn([&] { ++returns; });
    target.ReturnValue("CLEAN");
    EXPECT_EQ(hiddenCode.text(), "CLEAN");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(m_source->state(), DataSetState::Browse);  // the table is left alone

    // Without a control only the handler runs (a caller that just wants to know).
    target.SetTarget(m_source.get(), "");
    target.setOnReturn([&] { ++returns; });
    target.ReturnValue("X");
    EXPECT_EQ(returns, 2);

    // Not armed (no data source): nothing is delivered, not even into a given control.
    target.SetTarget(nullptr, "", &hiddenCode);
    target.setOnReturn([&] { ++returns; });
    target.ReturnValue("NOPE");
    EXPECT_EQ(hiddenCode.text(), "CLEAN");
    EXPECT_EQ(returns, 2);
}

TEST_F(CallBackTest, AssignHandsTheTargetOnAndClearDisarms) {
    int returns = 0;
    TCallBack list, patientWindow;
    list.SetTarget(m_source.get(), "CODE");
    list.setOnReturn([&] { ++returns; });
    list.Assign(patientWindow);
    EXPECT_EQ(patientWindow.dataSet(), m_source.get());
    EXPECT_EQ(patientWindow.fieldName(), "CODE");
    EXPECT_TRUE(patientWindow.hasOnReturn());

    list.Clear();  // the list's own target is gone; the handed-on copy is not
    EXPECT_FALSE(list.armed());
    EXPECT_FALSE(list.hasOnReturn());
    EXPECT_EQ(list.fieldName(), "");
    list.ReturnValue("LIST");
    EXPECT_EQ(returns, 0);

    patientWindow.ReturnValue("PAT1");
    EXPECT_EQ(returns, 1);
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(stored("CODE"), "PAT1");

    // SetTarget drops a handler set before it.
    patientWindow.SetTarget(m_source.get(), "CODE");
    patientWindow.setOnReturn([&] { ++returns; });
    patientWindow.SetTarget(m_source.get(), "LASTNAME");
    EXPECT_FALSE(patientWindow.hasOnReturn());
}

// A write the opener's row refuses is not a delivered choice: its message, no return handler.
TEST_F(CallBackTest, RefusedWriteIsToldAndTheChoiceIsNotDelivered) {
    int returns = 0;
    {
        test::OtherWorkstation other;
        ASSERT_TRUE(other.hold(m_path, 1));
        TCallBack target;
        target.SetTarget(m_source.get(), "CODE");
        target.setOnReturn([&] { ++returns; });
        EXPECT_FALSE(target.ReturnValue("JONES"));
        EXPECT_EQ(returns, 0);
        EXPECT_EQ(m_messages.lastText(), kReturnRowInUseMessage);
        EXPECT_EQ(stored("CODE"), "SMITH");
        EXPECT_FALSE(target.armed());
    }

    auto readOnly = test::openCursor(m_path, db::AccessMode::ReadOnly);
    DataSource source(readOnly.get());
    TCallBack target;
    target.SetTarget(&source, "CODE");
    target.setOnReturn([&] { ++returns; });
    EXPECT_FALSE(target.ReturnValue("X"));
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(readOnly->asString("CODE"), "SMITH");
    EXPECT_EQ(m_messages.shown().size(), 2);

    // A closed table (no cursor bound) takes nothing; the handler still runs.
    source.setCursor(nullptr);
    target.SetTarget(&source, "CODE");
    target.setOnReturn([&] { ++returns; });
    EXPECT_TRUE(target.ReturnValue("X"));
    EXPECT_EQ(returns, 1);
}

TEST_F(CallBackTest, HandlerMayArmAgainAndAGoneOpenerIsNotReached) {
    // The handler opens a further list and arms the same target: the new target survives.
    TCallBack target;
    int returns = 0;
    target.SetTarget(m_source.get(), "CODE");
    target.setOnReturn([&] {
        ++returns;
        target.SetTarget(m_source.get(), "LASTNAME");
    });
    target.ReturnValue("FIRST");
    EXPECT_TRUE(target.armed());
    EXPECT_EQ(target.fieldName(), "LASTNAME");
    target.ReturnValue("Second");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(m_cursor->asString("CODE"), "FIRST");
    EXPECT_EQ(m_cursor->asString("LASTNAME"), "Second");
    m_source->cancel();

    // The opener window (its data source and edit) went away before the list closed.
    auto edit = std::make_unique<QLineEdit>();
    target.SetTarget(m_source.get(), "", edit.get());
    edit.reset();
    m_source.reset();
    EXPECT_FALSE(target.armed());
    target.ReturnValue("LATE");  // no crash, nothing delivered
}

}  // namespace
}  // namespace tolvenix::ui
