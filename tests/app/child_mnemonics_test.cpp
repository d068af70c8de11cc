// Alt and a letter underlined in a window of the work area reach that window's label, tab or
// button, as they do in a window of its own, even where the main menu underlines the same letter;
// a letter the window does not underline still opens the main menu.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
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
        // Keys sent while another window has the keyboard would prove nothing.
        return child && giveKeyboardTo(child) ? child : nullptr;
    }

    // Alt and a letter, which types nothing into the window's fields.
    static void altKey(QWidget* window, Qt::Key letter) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QList<std::pair<QPointer<QLineEdit>, QString>> fields;
        for (auto* field : window->findChildren<QLineEdit*>())
            fields.append({field, field->text()});
        QTest::keyClick(at, letter, Qt::AltModifier);
        QApplication::processEvents();
        for (const auto& [field, text] : fields)
            if (field) {
                EXPECT_EQ(field->text(), text) << field->objectName().toStdString();
            }
    }
};

TEST_F(ChildMnemonics, AnUnderlinedLetterOfTheWindowWinsOverTheMainMenus) {
    // "Additional &Ranges" against "&Reports"; "Patient &Aging:" against "&Activities".
    QMdiSubWindow* daySheet = open(Command::DaySheet);
    ASSERT_NE(daySheet, nullptr);
    auto* pages = daySheet->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->currentIndex(), 0);
    altKey(daySheet, Qt::Key_R);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Reports menu opened";
    // The day sheet underlines no U: the Utilities menu opens.
    altKey(daySheet, Qt::Key_U);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->close();
    closeAll();

    QMdiSubWindow* ledger = open(Command::PatientLedger);
    ASSERT_NE(ledger, nullptr);
    altKey(ledger, Qt::Key_A);
    EXPECT_EQ(QApplication::focusWidget(),
              ledger->findChild<QComboBox*>(QStringLiteral("ComboBoxLedgerAging")));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Activities menu opened";
    closeAll();
}

}  // namespace
}  // namespace tolvenix::test
