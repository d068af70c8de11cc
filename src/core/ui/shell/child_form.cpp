#include "core/ui/shell/child_form.h"

#include <QCloseEvent>

#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {

TChildForm::TChildForm(Lifetime lifetime, QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose, lifetime == Lifetime::FreedOnClose);
}

void TChildForm::closeEvent(QCloseEvent* event) {
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    HideChildForm(this, event);
}

}  // namespace tolvenix::ui
