// Every window of the main menu closed every way a person (or a screen reader) closes it, with the
// accessibility bridge on: its Close or Cancel button clicked with the mouse and pressed through
// its accessible action, the title bar's close, and Escape; a row entered first where the window
// has a grid or a line. And every window closed while each modal dialog it opens is up.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <iterator>
#include <set>

#include "core/maintenance/practice_selection.h"
#include "core/qt_printing.h"
#include "core/test_app.h"
#include "core/ui/shell/message_box_presenter.h"
#include "templates/designer/report_formdata.h"
#include "templates/designer/template_design.h"
#include "templates/ui/definitions/custom_form_form.h"
#include "templates/ui/definitions/definition_commands.h"
#include "templates/ui/definitions/report_list_form.h"
#include "templates/ui/designer/design_canvas.h"
#include "templates/ui/designer/form_designer.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

enum class Way { MouseOnButton, AccessibleButton, TitleBar, Escape };

const char* wayName(Way way) {
    switch (way) {
        case Way::MouseOnButton: return "Close/Cancel clicked";
        case Way::AccessibleButton: return "Close/Cancel pressed by its accessible action";
        case Way::TitleBar: return "title bar's close";
        case Way::Escape: return "Escape";
    }
    return "";
}

// Closes a window one way; false when the way does not apply (no Close or Cancel button).
bool closeBy(QWidget* window, Way way) {
    QAbstractButton* button = cancelButton(window);
    switch (way) {
        case Way::MouseOnButton:
            if (!button) return false;
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        case Way::AccessibleButton: {
            if (!button) return false;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            if (!face || !face->actionInterface()) return false;
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
        case Way::TitleBar:
            window->close();
            return true;
        case Way::Escape: {
            if (!button) return false;
            // Escape gives back a grid's open cell, then a line being typed, then closes: a
            // person presses it until the window goes.
            const QPointer<QWidget> shown = window;
            for (int i = 0; i < 3 && shown && shown->isVisible(); ++i) {
                key(shown, Qt::Key_Escape);
                QApplication::processEvents();
            }
            return true;
        }
    }
    return false;
}

class WindowClosing : public WholeProgram {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        // Today, as the program's start sets it.
        SetSystemDate(QDate::currentDate());
        m_accessibleChanges = &SwitchOnAccessibility();
        m_program = std::make_unique<RunningProgram>();
        ASSERT_FALSE(m_program->files.StartupFailed);
        main().show();
        main().activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(QAccessible::isActive());
        ASSERT_GT(*m_accessibleChanges, 0);
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_TRUE(patients && patients->first() && !patients->eof());
        m_patient = QString::fromStdString(patients->asString("CODE")).trimmed();
    }
    void TearDown() override {
        m_program.reset();
        WholeProgram::TearDown();
    }
    ui::TMainForm& main() { return *m_program->main; }

    // The menu items this test opens, with their captions: of the menus named in `menus`
    // (their captions), or of every menu.
    std::vector<std::pair<Command, QString>> menuItems(const std::set<QString>& menus = {}) {
        std::vector<std::pair<Command, QString>> items;
        QString menu;
        for (const ui::MenuLine& line : ui::MainMenuLines()) {
            if (line.depth == 0) menu = plain(QString::fromLatin1(line.caption));
            if (!menus.empty() && !menus.count(menu)) continue;
            if (line.command == Command::None || kMenuItemsNotOpened.count(line.command)) continue;
            QAction* action = main().menuAction(line.command);
            if (action && action->isEnabled())
                items.emplace_back(line.command, plain(QString::fromLatin1(line.caption)));
        }
        return items;
    }

    // A menu item run with every modal window it brings up left at once.
    void openLeavingDialogs(Command command) {
        ModalDismisser dismiss;
        main().runCommand(command);
        QApplication::processEvents();
    }

    // Whatever is still open after a step is closed, so the next starts from the empty frame.
    // A window holding a record its rules refuse stays open on close, as it should: its Cancel
    // leaves the record first.
    void closeEverything() {
        {
            ModalDismisser dismiss;
            for (QMdiSubWindow* child : main().mdiArea()->subWindowList())
                if (QAbstractButton* cancel = child->isVisible() ? cancelButton(child) : nullptr)
                    cancel->click();
        }
        closeEveryWindow(main());
    }

    std::unique_ptr<RunningProgram> m_program;
    QString m_patient;
    const int* m_accessibleChanges = nullptr;
};

// The menus a test walks through in parts, so that each part ends well inside the test timeout
// on a busy machine.
const std::set<QString> kMenuParts[] = {
    {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Lists")},
    {QStringLiteral("Activities")},
    {QStringLiteral("Reports")},
    {QStringLiteral("Graph"), QStringLiteral("Utilities")},
};

class WindowClosingByMenu : public WindowClosing, public ::testing::WithParamInterface<int> {
protected:
    std::vector<std::pair<Command, QString>> items() {
        return menuItems(kMenuParts[size_t(GetParam())]);
    }
};

INSTANTIATE_TEST_SUITE_P(Menus, WindowClosingByMenu,
                         ::testing::Range(0, int(std::size(kMenuParts))));

TEST_P(WindowClosingByMenu, EveryMenuWindowLivesThroughEveryWayOfClosing) {
    int closed = 0;
    const auto opened = items();
    for (const Way way : {Way::MouseOnButton, Way::AccessibleButton, Way::TitleBar, Way::Escape}) {
        for (const auto& [command, caption] : opened) {
            SCOPED_TRACE(caption.toStdString() + ", " + wayName(way));
            bool applies = false;
            const auto act = [&](QWidget* opened) {
                const QPointer<QWidget> shown = opened;
                const std::string name = opened->metaObject()->className();
                if (!enterRow(shown, m_patient)) {
                    ADD_FAILURE() << name << (shown ? " did not get the keyboard" : " went away");
                    return;
                }
                if (!shown) {
                    ADD_FAILURE() << name << " went away as a row was entered";
                    return;
                }
                // A bill's line is entered before it closes.
                if (auto* lines = shown->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
                    lines && shown->findChild<QLineEdit*>(QStringLiteral("MaskEditPatient"))) {
                    EXPECT_GT(lines->model() ? lines->model()->rowCount() : 0, 0);
                }
                // A window that shows a Close or Cancel button has Escape press it: the window
                // kit finds the button by the role it carries, whatever its caption.
                bool showsOne = false;
                for (auto* button : shown->findChildren<QAbstractButton*>()) {
                    const QString text = plain(button->text());
                    showsOne = showsOne || (button->isVisible() && button->isEnabled() &&
                                            button->window() == shown->window() &&
                                            (text == QStringLiteral("Close") ||
                                             text == QStringLiteral("Cancel")));
                }
                if (showsOne) {
                    EXPECT_NE(cancelButton(shown), nullptr)
                        << name << ": its Close or Cancel button carries no role";
                }
                applies = closeBy(shown, way);
                // A pressed button clicks a moment later, as a screen reader's press does.
                if (applies && !QTest::qWaitFor([&shown] { return gone(shown); }, 1000))
                    ADD_FAILURE() << "the window stays open";
                if (applies) ++closed;
            };
            {
                FirstModal modal(act);
                main().runCommand(command);
                QApplication::processEvents();
                modal.actOnOpened(main());
            }
            closeEverything();
        }
    }
    // Every window closes from its title bar, most by their buttons and Escape too.
    EXPECT_GE(closed, 2 * int(opened.size()));
}

// Several times the pause after which a put-off close is asked again.
constexpr int kLongerThanTheClosesPause = 60;

// Each button of each child window that brings up a modal dialog: the window is closed while
// the dialog is up (from its title bar, as the accessibility interface or the window manager
// can), the dialog goes, and the window closes once it has, holding no table.
// Every other item of a menu group: the modal dialogs of a group's windows are many.
class WindowClosingByHalfMenu : public WindowClosing, public ::testing::WithParamInterface<int> {
protected:
    std::vector<std::pair<Command, QString>> items() {
        std::vector<std::pair<Command, QString>> half;
        const auto all = menuItems(kMenuParts[size_t(GetParam() / 2)]);
        for (size_t i = size_t(GetParam() % 2); i < all.size(); i += 2) half.push_back(all[i]);
        return half;
    }
};

INSTANTIATE_TEST_SUITE_P(Menus, WindowClosingByHalfMenu,
                         ::testing::Range(0, 2 * int(std::size(kMenuParts))));

TEST_P(WindowClosingByHalfMenu, WindowsClosedUnderTheirModalDialogs) {
    // Every button is pressed: the questions some of them ask are left as by a user who looks.
    m_messages.closeUnansweredQuestions();
    int dialogs = 0;
    for (const auto& [command, caption] : items()) {
        for (int index = 0;; ++index) {
            SCOPED_TRACE(caption.toStdString() + ", button " + std::to_string(index));
            QPointer<QWidget> window = openWithoutDialogs(main(), command);
            if (!window) break;
            ASSERT_TRUE(enterRow(window, m_patient)) << "the window did not get the keyboard";
            const QList<QAbstractButton*> buttons = actionButtons(window);
            if (index >= buttons.size()) {
                closeEverything();
                break;
            }
            QString pressed = plain(buttons[index]->text());
            SCOPED_TRACE(pressed.toStdString());
            {
                FirstModal modal([&](QWidget*) {
                    ++dialogs;
                    m_messages.clear();
                    if (window) window->close();
                    // Events served in the dialog's loop well past the close's pause, as a busy
                    // machine serves them before exec() returns: the close still waits for the
                    // handler that opened the dialog.
                    QTest::qWait(kLongerThanTheClosesPause);
                });
                if (QPointer<QAbstractButton> button = buttons[index]) button->click();
                QApplication::processEvents();
                if (!modal.acted()) {
                    closeEverything();
                    continue;
                }
                // Dialogs that come up after the first are answered too while the close waits.
                // A window may refuse to close, saying why (a record its rules refuse).
                EXPECT_TRUE(QTest::qWaitFor([&window] { return gone(window); }, 2000) ||
                            !m_messages.shown().isEmpty())
                    << "the window stays open after its dialog went, and says nothing";
            }
            closeEverything();
            // No closed window holds a table: the data module's own tables closed and opened
            // again, as the runs and the backup do while kept windows live on.
            m_program->files.closeAll();
            EXPECT_EQ(heldTables(), "");
            ASSERT_TRUE(m_program->files.OpenFiles().ok());
        }
    }
    EXPECT_GT(dialogs, 1);
}

// Design Custom Form > Form View, an item deleted, the designer closed: "Save Changes to Form?";
// then the Design Custom Form window closed from its title bar. The question goes with it
// unanswered, and an unanswered question is no Yes or No: the designer stays open with the
// deletion, and the window closes once the user has answered.
TEST_F(WindowClosing, AQuestionGoneWithItsWindowKeepsTheDesignersEdit) {
    auto definitions = cursor(tablePath(TableNo::ReportHeader));
    ASSERT_NE(definitions, nullptr);
    QString code;
    for (auto s = definitions->first(); s && !definitions->eof() && code.isEmpty(); s = definitions->next())
        if (QString::fromStdString(definitions->asString("TYPE")).trimmed() == QLatin1String("F"))
            code = QString::fromStdString(definitions->asString("CODE")).trimmed();
    definitions.reset();
    ASSERT_FALSE(code.isEmpty()) << "the sample practice has a form definition";
    const auto stored = [&] {
        auto c = cursor(tablePath(TableNo::ReportHeader));
        auto text = c ? ReadFormData(*c, code) : db::Result<QString>(QString());
        return text.ok() ? *text : QString();
    };
    const QString before = stored();
    ui::OpenDefinitionEditor(main(), m_program->files, ui::ReportListOpening{code, false});
    QPointer<QWidget> form = qobject_cast<ui::TCustomFormForm*>(openedWindow(main()));
    ASSERT_TRUE(form);

    ui::MessageBoxPresenter boxes;  // the real message boxes, the scripted ones again at the end
    Messages::setPresenter(&boxes);
    const std::shared_ptr<void> scriptedAgain(nullptr, [this](void*) { Messages::setPresenter(&m_messages); });
    bool asked = false, keptOpen = false, keptEdit = false;
    onNextModal<ui::TFormDesigner>([&](ui::TFormDesigner* designer) {
        QApplication::setActiveWindow(designer);
        const std::vector<int> ids = designer->design().itemIds();
        ASSERT_FALSE(ids.empty());
        designer->canvas()->select(ids.front());
        designer->findChild<QAction*>("MenuDelete")->trigger();
        const size_t left = designer->design().itemIds().size();
        ASSERT_EQ(left, ids.size() - 1);
        onNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text() == ui::kSaveChangesQuestion;
            if (form) form->close();
            QApplication::processEvents();
        });
        designer->close();
        keptOpen = designer->isVisible();
        keptEdit = designer->design().itemIds().size() == left;
        // The user answers now: Yes.
        Messages::setPresenter(&m_messages);
        m_messages.answer(MessageAnswer::Yes);
        designer->close();
    });
    static_cast<ui::TCustomFormForm*>(form.data())->ViewClick();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(keptOpen) << "the designer closed without an answer";
    EXPECT_TRUE(keptEdit);
    EXPECT_TRUE(QTest::qWaitFor([&form] { return gone(form); }, 2000))
        << "the window closes once the question is answered";
    EXPECT_NE(stored(), before) << "the deletion was saved on Yes";
}

// Ctrl+F4 closes the active child window, from the control that has the keyboard.
TEST_F(WindowClosing, CtrlF4ClosesTheActiveChild) {
    int closed = 0;
    for (const auto& [command, caption] : menuItems()) {
        SCOPED_TRACE(caption.toStdString());
        openLeavingDialogs(command);
        QPointer<QWidget> child = main().mdiArea()->activeSubWindow();
        if (child && child->isVisible()) {
            ASSERT_TRUE(giveKeyboardTo(child));
            ModalDismisser dismiss;
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : child.data();
            QTest::keyClick(at, Qt::Key_F4, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&child] { return gone(child); }, 1000))
                << m_messages.lastText().toStdString();
            ++closed;
        }
        closeEverything();
    }
    EXPECT_GT(closed, 10);
}

// A maximised window (a preview opens maximised) keeps its state to itself: every window opened
// while it is up, and after it closed, opens at its own size.
TEST_F(WindowClosing, APreviewsMaximisedStateStaysWithThePreview) {
    auto* preview = main().mdiArea()->addSubWindow(new QWidget);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->showMaximized();
    QApplication::processEvents();
    QPointer<QMdiSubWindow> maximised = preview;
    int looked = 0;
    for (const auto& [command, caption] : menuItems()) {
        SCOPED_TRACE(caption.toStdString());
        openLeavingDialogs(command);
        for (QMdiSubWindow* child : main().mdiArea()->subWindowList()) {
            if (child == maximised || !child->isVisible()) continue;
            ++looked;
            EXPECT_FALSE(child->isMaximized()) << child->windowTitle().toStdString();
            child->close();
        }
        QApplication::processEvents();
        // Halfway the preview is closed: what opens after it opens at its own size too.
        if (maximised && looked > 15) maximised->close();
    }
    EXPECT_GT(looked, 30);
}

}  // namespace
}  // namespace tolvenix::test
