/*
 * Stacks the program icon, product name, version, description and a Client/Server line, each
 * centred, above a centred OK button that accepts. Whether the Client/Server line shows is decided
 * at each showing from the start-up switches in effect then. Everything else is fixed when the box
 * is built.
 */
#include "core/ui/shell/about_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/startup_rules.h"
#include "core/shell/window_numbers.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/program_pictures.h"

namespace tolvenix::ui {

TAboutForm::TAboutForm(QWidget* parent) : ResultDialog(parent) {
    setWindowTitle(WindowCaption(50));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    auto* product = new QLabel("Tolvenix Dental Practice Management", this);
    QFont bold = product->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    product->setFont(bold);
    m_version = new QLabel("Version " + kApplicationVersion, this);
    auto* what = new QLabel(kAboutWhat, this);
    what->setWordWrap(true);
    m_clientServer = new QLabel("Client/Server", this);
    auto* ok = NewRowButton(RowButton::Ok, this);
    ok->setDefault(true);
    // All five labels are centred the same way and go into the layout in this order, top to
    // bottom.
    for (QLabel* label : {picture, product, m_version, what, m_clientServer}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    setMinimumWidth(380);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event) {
    // This is set before the base show, so the line is already right when the box first paints.
    m_clientServer->setVisible(CurrentStartup().switches.ClientServerMode);
    ResultDialog::showEvent(event);
}

}  // namespace tolvenix::ui
