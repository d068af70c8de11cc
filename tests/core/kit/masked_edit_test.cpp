// Clicking into a masked edit: the caret never lands past what is typed, so typing fills the
// mask from its start wherever the edit was clicked.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/test_app.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/masked_edit.h"
#include "core/ui/kit/phone_edit.h"

namespace tolvenix::test {
namespace {

TEST(MaskedEditClicks, TypingAfterAClickFillsTheMaskFromItsFirstFreePlace) {
    EnsureTestApplication();
    ui::InstallMaskedEditClicks();
    struct Case {
        const char* name;
        QString mask;      // an edit mask; empty: the date edit or the phone edit
        bool phone;
        QString before;    // typed before the click
        double clickAt;    // where the click lands, as a share of the edit's width
        QString typed;
        QString shown;     // the display text afterwards
    } cases[] = {
        {"empty birth date, clicked in the year", {}, false, {}, 0.8, "03102026", "03/10/2026"},
        {"empty patient code, clicked at the right", ">aaaaaaaaaa;1; ", false, {}, 0.9, "baile",
         "BAILE     "},
        {"code begun, clicked past it", ">aaaaaaaaaa;1; ", false, "BA", 0.9, "ILE", "BAILE     "},
        // A click within what is typed keeps its place, to type over a character there.
        {"code clicked within what is typed", ">aaaaaaaaaa;1; ", false, "BAXLE", 0.0, "Q",
         "QAXLE     "},
        {"empty phone, clicked at the end", {}, true, {}, 0.95, "5551234567", "(555)123-4567"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLineEdit> edit;
        if (c.phone)
            edit = std::make_unique<ui::PhoneEdit>();
        else if (c.mask.isEmpty())
            edit = std::make_unique<ui::DateEdit>();
        else {
            edit = std::make_unique<QLineEdit>();
            edit->setInputMask(inputMaskFromEditMask(c.mask));
        }
        edit->resize(200, 24);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get())) << c.name;
        if (!c.before.isEmpty()) {
            edit->setFocus();
            edit->setCursorPosition(0);
            QTest::keyClicks(edit.get(), c.before);
        }
        QTest::mouseClick(edit.get(), Qt::LeftButton, {},
                          QPoint(int(edit->width() * c.clickAt) + 2, edit->height() / 2));
        QTest::keyClicks(edit.get(), c.typed);
        EXPECT_EQ(edit->displayText(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace tolvenix::test
