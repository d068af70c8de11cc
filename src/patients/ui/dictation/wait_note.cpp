/*
 * Lays a bold heading over word-wrapped text in the given dialog, at least 360 pixels wide.
 */
#include "patients/ui/dictation/wait_note.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace tolvenix::ui {

void BuildWaitNote(QDialog* note, const QString& heading, const QString& text) {
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the close,
    // minimise and maximise buttons.
    note->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* title = new QLabel(heading, note);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* body = new QLabel(text, note);
    body->setWordWrap(true);
    auto* layout = new QVBoxLayout(note);
    layout->addWidget(title);
    layout->addWidget(body);
    note->setMinimumWidth(360);
}

}  // namespace tolvenix::ui
