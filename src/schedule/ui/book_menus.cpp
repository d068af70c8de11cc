/*
 * Adds an Edit menu whose Cut, Copy and Paste each pass their command to the main form.
 */
#include "schedule/ui/book_menus.h"

#include <QMenu>
#include <QMenuBar>

#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

QMenu* AddTextEditMenu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    const std::pair<const char*, Command> textActions[] = {
        {"Cu&t", Command::Cut}, {"&Copy", Command::Copy}, {"&Paste", Command::Paste}};
    for (const auto& [text, command] : textActions) {
        const Command c = command;
        // MainForm() is asked on each trigger, so when it returns null the item does nothing.
        QObject::connect(edit->addAction(QString::fromLatin1(text)), &QAction::triggered, bar, [c] {
            if (TMainForm* main = MainForm()) main->runCommand(c);
        });
    }
    return edit;
}

}  // namespace tolvenix::ui
