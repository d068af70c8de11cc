// The whole program on a sample practice: the main window with every window installed as at
// start, every menu item's window opened and closed, then Pack Data, which needs every table to
// itself.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <set>

#include "core/maintenance/maintenance_texts.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/shell/main_menu.h"
#include "whole_program.h"

namespace tolvenix::test {
namespace {

using ui::Command;

// Items that end the session, switch or change the practice, or run a maintenance run of their
// own (Pack Data runs last, as the check).
const std::set<Command> kNotOpened = {
    Command::OpenPractice,   Command::LogOff,         Command::Exit,
    Command::Cut,            Command::Copy,           Command::Paste,
    Command::BackupDataFiles, Command::RestoreDataFiles, Command::RebuildIndexes,
    Command::RebuildData,    Command::PackData,       Command::ResetBalances,
    Command::AddNewForms,    Command::AddNewCdtCodes,
};

// Rejects every modal window that comes up while it lives: the menu's dialogs are opened and
// left with Cancel (or Escape), as a user who only looks.
class ModalDismisser {
public:
    ModalDismisser() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
            else if (QWidget* modal = QApplication::activeModalWidget())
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
        if (line.command == Command::None || kNotOpened.count(line.command)) continue;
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
    for (const QString& name : dataFiles()) {
        if (!name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) continue;
        EXPECT_TRUE(db::Table::open(dataFile(name).toStdString(), db::AccessMode::Exclusive).ok())
            << name.toStdString() << " is still held";
    }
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

}  // namespace
}  // namespace tolvenix::test
