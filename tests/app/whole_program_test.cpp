// The whole program on a sample practice: the main window with every window installed as at
// start, every menu item's window opened and closed, then Pack Data, which needs every table to
// itself.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <set>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/practice_selection.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/shell/main_menu.h"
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
