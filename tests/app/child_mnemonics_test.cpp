// Alt and a letter underlined in a window of the work area reach that window's label, tab or
// button, as they do in a window of its own, even where the main menu underlines the same letter;
// a letter the window does not underline still opens the main menu.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

class ChildMnemonics : public ProgramOnScreen {
protected:
    void SetUp() override {
        ProgramOnScreen::SetUp();
        main().InstallMessageHook();
    }

    // The report window a menu item opens, with the keyboard.
    QMdiSubWindow* open(Command command) {
        main().runCommand(command);
        QApplication::processEvents();
        QMdiSubWindow* child = main().mdiArea()->activeSubWindow();
        if (child) giveKeyboardTo(child);
        return child;
    }

    static void altKey(Qt::Key letter) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, letter, Qt::AltModifier);
        QApplication::processEvents();
    }
};

TEST_F(ChildMnemonics, AnUnderlinedLetterOfTheWindowWinsOverTheMainMenus) {
    // "Additional &Ranges" against "&Reports"; "Patient &Aging:" against "&Activities".
    QMdiSubWindow* daySheet = open(Command::DaySheet);
    ASSERT_NE(daySheet, nullptr);
    auto* pages = daySheet->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->currentIndex(), 0);
    altKey(Qt::Key_R);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Reports menu opened";
    // The day sheet underlines no U: the Utilities menu opens.
    altKey(Qt::Key_U);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->close();
    closeAll();

    QMdiSubWindow* ledger = open(Command::PatientLedger);
    ASSERT_NE(ledger, nullptr);
    altKey(Qt::Key_A);
    EXPECT_EQ(QApplication::focusWidget(),
              ledger->findChild<QComboBox*>(QStringLiteral("ComboBoxLedgerAging")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Activities menu opened";
    closeAll();
}

}  // namespace
}  // namespace tolvenix::test
