// The code look-up list and its edit dialog over the data module's shared Lookup cursor.

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/kit/enter_key_rule.h"
#include "core/lookup/lookup_codes.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/lookup/lookup_form.h"
#include "core/ui/lookup/lookup_list.h"
#include "file_form_test_util.h"
#include "test_app.h"

namespace tolvenix::test {
namespace {

using ui::TLookupForm;
using ui::TLookupList;

// Each test runs against a freshly created practice opened as a TFileForm; SetUp returns early
// when the base fixture is skipped, so no application or practice is set up then.
class LookupListTest : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        if (IsSkipped()) return;
        EnsureTestApplication();
        createPractice();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
    }
    // The codes the list's grid shows.
    static QStringList Shown(TLookupList& list) {
        QStringList codes;
        auto* model = list.DBGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) codes << model->index(r, 0).data().toString();
        return codes;
    }
    // Adds (or, with `edit`, changes) a code through the dialog as typed.
    static void Type(TLookupList& list, bool edit, const QString& code, const QString& desc) {
        // The handler is registered before the click below opens the dialog, and it fills in and
        // confirms that dialog.
        onNextModal<TLookupForm>([code, desc](TLookupForm* form) {
            form->MaskEditCode->setText(code);
            form->EditDescription->setText(desc);
            form->BitBtnOK->click();
        });
        // With `edit`, the dialog works on the grid's selected row; without it, a new code is
        // added.
        edit ? list.EditClick() : list.NewClick();
    }
    std::unique_ptr<TFileForm> m_files;
};

TEST_F(LookupListTest, LongTypesShareTheShortListAndNewCodesAreStoredTrimmedInUpperCase) {
    // A list opened for type "18" stores its codes under TYPE "1", as the check of the TYPE field
    // further down shows.
    TLookupList list(*m_files, QStringLiteral("18"));
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Lookup Codes"));
    EXPECT_TRUE(Shown(list).isEmpty());
    EXPECT_FALSE(TrapEnter());
    list.OKClick();  // nothing to choose
    EXPECT_EQ(list.ResultCode(), 0);
    EXPECT_TRUE(TrapEnter());  // reloaded from the practice record

    list.show();
    // Padding is trimmed and the code upper-cased: "  hmo " is stored as "HMO" and the description
    // as "Health plan".
    Type(list, false, QStringLiteral("  hmo "), QStringLiteral("  Health plan "));
    Type(list, false, QStringLiteral("abc"), QStringLiteral("First"));
    // HMO was typed first but is shown after ABC, so the grid is in code order.
    EXPECT_EQ(Shown(list), QStringList({"ABC", "HMO"}));
    list.BitBtnCancel->click();

    TLookupList type1(*m_files, QStringLiteral("1"));
    type1.show();
    EXPECT_EQ(type1.windowTitle(), QStringLiteral("Patient Type 1 Codes"));
    EXPECT_EQ(Shown(type1), QStringList({"ABC", "HMO"}));
    // Row 1 is HMO, the second code in the shown order.
    type1.DBGrid1->selectRow(1);
    type1.OKClick();
    EXPECT_EQ(type1.ResultCode(), TLookupList::kAccept);
    // The shared cursor stands on the chosen code, with its range removed.
    EXPECT_EQ(m_files->Lookup->asString("CODE"), "HMO");
    EXPECT_EQ(m_files->Lookup->asString("DESC1"), "Health plan");
    EXPECT_EQ(m_files->Lookup->asString("TYPE"), "1");
    int all = 0;
    // With the range removed, this walk counts the whole table: the two codes added plus the four
    // image codes gives 6.
    for (auto s = m_files->Lookup->first(); s && !m_files->Lookup->eof(); s = m_files->Lookup->next()) ++all;
    EXPECT_EQ(all, 6);  // the four image categories too
}

TEST_F(LookupListTest, EditDeleteAndTheEmptyCodeRefusal) {
    TLookupList list(*m_files, QStringLiteral("21"));
    list.show();
    // Type "21" opens on the four image categories already in the new practice.
    EXPECT_EQ(Shown(list), QStringList({"CAMERA", "CHART", "PERIO", "XRAY"}));

    // An empty code is refused in the dialog, which stays open.
    onNextModal<TLookupForm>([this](TLookupForm* form) {
        form->MaskEditCode->setText(QStringLiteral("   "));
        form->BitBtnOK->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(m_messages.lastText(), kEmptyLookupCodeMessage);
        form->BitBtnCancel->click();
    });
    list.NewClick();
    EXPECT_EQ(Shown(list).size(), 4);

    list.DBGrid1->selectRow(1);
    Type(list, true, QStringLiteral("CHART"), QStringLiteral("Charts"));
    EXPECT_EQ(Shown(list), QStringList({"CAMERA", "CHART", "PERIO", "XRAY"}));
    EXPECT_EQ(list.DBGrid1->model()->index(1, 1).data().toString(), QStringLiteral("Charts"));

    // Row 3 is XRAY; the first attempt answers No to the confirmation and must leave all four
    // rows.
    list.DBGrid1->selectRow(3);
    m_messages.answer(MessageAnswer::No);
    list.DeleteClick();
    EXPECT_EQ(Shown(list).size(), 4);
    m_messages.answer(MessageAnswer::Yes);
    list.DeleteClick();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("Delete record?"));
    EXPECT_EQ(Shown(list), QStringList({"CAMERA", "CHART", "PERIO"}));
    list.BitBtnCancel->click();
    // Cancel leaves the result code at 0, where OK gave kAccept.
    EXPECT_EQ(list.ResultCode(), 0);
}

}  // namespace
}  // namespace tolvenix::test
