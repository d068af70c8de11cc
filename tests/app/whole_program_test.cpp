// The whole program on a sample practice: the main window with every window installed as at
// start, every menu item's window opened and closed, then Pack Data, which needs every table to
// itself.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <set>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/practice_selection.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/shell/main_menu.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "backup/ui/exchange/import_form.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

// Presses the OK button of every modal window that comes up while it lives (a dialog without
// one is left with Cancel), as a user who takes what each dialog offers.
class ModalTaker {
public:
    ModalTaker() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            for (auto* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->isEnabled() && plain(button->text()) == "OK") {
                    button->click();
                    return;
                }
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void readCells(QAbstractItemModel& model) {
    for (int row = 0; row < std::min(model.rowCount(), 30); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            (void)model.index(row, column).data();
}

// Every item of the menu opens its window, which is then closed (a list with Escape, a dialog
// with Cancel, a child window from its frame); afterwards Pack Data finds every table free.
TEST_F(WholeProgram, EveryMenuWindowClosedLeavesEveryTableFreeForPackData) {
    RunningProgram program;
    TFileForm& files = program.files;
    ui::TMainForm& main = *program.main;
    ASSERT_FALSE(files.StartupFailed);
    main.show();

    int opened = 0;
    for (const ui::MenuLine& line : ui::MainMenuLines()) {
        if (line.command == Command::None || kMenuItemsNotOpened.count(line.command)) continue;
        SCOPED_TRACE(line.caption);
        if (!main.menuAction(line.command) || !main.menuAction(line.command)->isEnabled()) continue;
        {
            ModalDismisser dismiss;
            main.runCommand(line.command);
            QApplication::processEvents();
        }
        ++opened;
        // Every cell of what is shown read, as painting reads it (the offscreen platform does
        // not paint): look-ups behind the cells open their tables too.
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* view : top->findChildren<QAbstractItemView*>())
                if (view->isVisible() && view->model()) readCells(*view->model());
        // Child windows closed from their frames, other windows of their own closed too.
        for (QMdiSubWindow* child : main.mdiArea()->subWindowList()) {
            if (child->widget() && child->widget()->isVisible()) child->close();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &main && top->isVisible()) top->close();
        QApplication::processEvents();
    }
    EXPECT_GT(opened, 40);

    // With the data module's own cursors closed, as the runs close them, no closed window holds
    // a table, an index or a memo file.
    files.closeAll();
    EXPECT_EQ(heldTables(), "");
    ASSERT_TRUE(files.OpenFiles().ok());

    // Pack Data over every table, accepted in its list of files.
    m_messages.clear();
    onNextModal<ui::TRebuildForm>([](ui::TRebuildForm* list) {
        for (auto* button : list->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&OK")) button->click();
    });
    main.runCommand(Command::PackData);
    const QString finished = MaintenanceText::RunFinishedMessage(MaintenanceText::kPackData);
    for (const Message& shown : m_messages.shown())
        if (shown.text != finished) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(m_messages.lastText(), finished);
}

// Escape in the Patient File does what its Cancel does from anywhere in it, the key coming to
// the main window through the window system as a person's does: from the page tabs and every
// grid as from a field, on page 1 it closes the window, on another page it goes back to page 1.
TEST_F(WholeProgram, EscapeInThePatientFileActsAsCancelFromTabsAndGrids) {
    RunningProgram program;
    ui::TMainForm& main = *program.main;
    ASSERT_FALSE(program.files.StartupFailed);
    main.show();
    uint32_t recno = 0;
    {
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_TRUE(patients && patients->setIndex("CODE") && patients->last());
        recno = patients->recordNumber();
    }
    ui::TPatientForm* form = nullptr;
    int tried = 0;
    // One place of a page, found once the page is shown; false when the page has no such place.
    const auto escapeFrom = [&](int pageIndex, const std::function<QWidget*()>& find) {
        ui::recordWindowLinks().openPatient(recno);
        form = qobject_cast<ui::TPatientForm*>(main.factory().form(ui::TPatientForm::FormNumber));
        if (!form) return false;
        QApplication::setActiveWindow(&main);
        form->pageControl()->setCurrentIndex(pageIndex);
        QWidget* place = find();
        if (!place) return false;
        if (!place->isVisible()) return true;  // a grid its page shows only with rows
        SCOPED_TRACE(place->metaObject()->className() + (" " + place->objectName()).toStdString() +
                     " on page " + std::to_string(pageIndex + 1));
        place->setFocus();
        EXPECT_TRUE(place->hasFocus());
        ++tried;
        QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        if (pageIndex == 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 1000));
        } else {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->pageControl()->currentIndex(), 0);
        }
        return true;
    };
    ASSERT_TRUE(escapeFrom(0, [&]() -> QWidget* {
        for (auto* field : form->pageControl()->widget(0)->findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled() && field->focusPolicy() != Qt::NoFocus)
                return field;
        return nullptr;
    }));
    for (int i = 0; i < form->pageControl()->count(); ++i) {
        escapeFrom(i, [&] { return form->pageControl()->tabBar(); });
        for (int n = 0; escapeFrom(i, [&]() -> QWidget* {
                 QList<QWidget*> found;
                 QWidget* page = form->pageControl()->widget(i);
                 for (auto* tabs : page->findChildren<QTabBar*>()) found << tabs;
                 for (auto* grid : page->findChildren<QAbstractItemView*>())
                     if (grid->focusPolicy() != Qt::NoFocus) found << grid;
                 return n < found.size() ? found[n] : nullptr;
             });
             ++n) {
        }
    }
    // A field, the page tabs of every page, the family grid, the two ledger grids.
    EXPECT_GE(tried, form->pageControl()->count() + 4);
    if (form->isVisible()) form->close();
}

// Escape from the page tabs or a grid of any child window of the menu reaches the window as
// from a field: the window closes, or, where its Cancel leaves another page for the first (the
// Patient File), it shows the first page.
TEST_F(WholeProgram, EscapeFromTabsAndGridsReachesEveryChildWindow) {
    RunningProgram program;
    ui::TMainForm& main = *program.main;
    ASSERT_FALSE(program.files.StartupFailed);
    main.show();
    int tried = 0;
    for (const ui::MenuLine& line : ui::MainMenuLines()) {
        if (line.command == Command::None || kMenuItemsNotOpened.count(line.command)) continue;
        if (!main.menuAction(line.command) || !main.menuAction(line.command)->isEnabled()) continue;
        for (int n = 0;; ++n) {
            {
                ModalDismisser dismiss;
                main.runCommand(line.command);
                QApplication::processEvents();
            }
            QMdiSubWindow* child = main.mdiArea()->activeSubWindow();
            if (!child || !child->isVisible()) break;
            QList<QWidget*> places;
            for (auto* tabs : child->findChildren<QTabBar*>())
                if (tabs->isVisible()) places << tabs;
            for (auto* grid : child->findChildren<QAbstractItemView*>())
                if (grid->isVisible() && grid->isEnabled() && grid->focusPolicy() != Qt::NoFocus)
                    places << grid;
            if (n >= places.size()) {
                child->close();
                QApplication::processEvents();
                break;
            }
            QWidget* place = places[n];
            SCOPED_TRACE(std::string(line.caption) + ": " + place->metaObject()->className() +
                         " " + place->objectName().toStdString());
            auto* pages = qobject_cast<QTabWidget*>(place->parentWidget());
            if (!pages) pages = child->findChild<QTabWidget*>();
            if (pages && pages->isVisible() && pages->count() > 1) pages->setCurrentIndex(1);
            QApplication::setActiveWindow(&main);
            place->setFocus();
            if (!place->hasFocus()) continue;
            ++tried;
            const QPointer<QMdiSubWindow> shown = child;
            QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
            // A window may finish its close a moment later (after its dialogs, say).
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return !shown || !shown->isVisible() ||
                           (pages && pages->currentIndex() == 0);
                },
                1000));
            if (shown && shown->isVisible()) shown->close();
            QApplication::processEvents();
        }
    }
    EXPECT_GT(tried, 10);
}

// A long working session: bills entered with their options, estimates, claims management, batch
// payments, security, billing codes and imports, each window worked in (a row entered, every
// button pressed and its dialogs taken) and closed. With every window closed, every table of the
// practice can be taken exclusively, as the balance reset and the contract run take them.
TEST_F(WholeProgram, ALongSessionLeavesEveryTableFreeOnceItsWindowsAreClosed) {
    SwitchOnAccessibility();
    SetSystemDate(QDate::currentDate());
    RunningProgram program;
    ui::TMainForm& main = *program.main;
    ASSERT_FALSE(program.files.StartupFailed);
    main.show();
    QString patient;
    {
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_TRUE(patients && patients->first() && !patients->eof());
        patient = QString::fromStdString(patients->asString("CODE")).trimmed();
    }
    QFile imported(dataFile(QStringLiteral("PATIENTS.TXT")));
    ASSERT_TRUE(imported.open(QIODevice::WriteOnly));
    imported.write("CODE,LASTNAME,FIRSTNAME\r\nZZIMPORT01,Imported,Ida\r\n");
    imported.close();

    // A row entered, then every button pressed in turn with its dialogs taken.
    const auto workIn = [&patient](QWidget* window) {
        QPointer<QWidget> alive = window;
        const std::string name = window->metaObject()->className();
        if (!enterRow(window, patient)) {
            QWidget* active = QApplication::activeWindow();
            ADD_FAILURE() << name << (alive ? "" : ", freed,") << " did not get the keyboard; "
                          << (active ? active->metaObject()->className() : "no window") << " has it";
            return;
        }
        QList<QPointer<QAbstractButton>> buttons;
        for (auto* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && !closesWindow(button) && !plain(button->text()).isEmpty() &&
                !plain(button->text()).startsWith(QStringLiteral("Delete")))
                buttons << button;
        ModalTaker take;
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!alive || !alive->isVisible()) return;
            if (button && button->isVisible() && button->isEnabled()) button->click();
            QApplication::processEvents();
        }
    };
    const auto importPatients = [this](QWidget* modal) {
        auto* form = qobject_cast<ui::TImportForm*>(modal);
        ASSERT_NE(form, nullptr);
        form->ComboBoxFile->setCurrentText(QStringLiteral("Patient"));
        form->EditText->setText(dataFile(QStringLiteral("PATIENTS.TXT")));
        form->OKClick();
    };
    const std::vector<std::pair<Command, std::function<void(QWidget*)>>> day = {
        {Command::TransactionEntry, workIn}, {Command::Estimates, workIn},
        {Command::ClaimsManagement, workIn}, {Command::BatchPayments, workIn},
        {Command::SystemSecurity, workIn},   {Command::ListBillingCodes, workIn},
        {Command::ImportData, importPatients}, {Command::PostToQuickBooks, workIn},
        {Command::TransactionEntry, workIn},
    };
    for (const auto& [command, use] : day) {
        SCOPED_TRACE(int(command));
        {
            FirstModal modal(use);
            main.runCommand(command);
            QApplication::processEvents();
            modal.actOnOpened(main);
        }
        closeEveryWindow(main);
    }

    program.files.closeAll();
    EXPECT_EQ(heldTables(), "");
}

}  // namespace
}  // namespace tolvenix::test
