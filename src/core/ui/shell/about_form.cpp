#include "core/ui/shell/about_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/startup_rules.h"
#include "core/shell/window_numbers.h"

namespace tolvenix::ui {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(WindowCaption(50));
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel("Tolvenix Dental Practice Management", this);
    auto* version = new QLabel("Version " + kApplicationVersion, this);
    m_clientServer = new QLabel("Client/Server", this);
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    for (QLabel* label : {product, version, m_clientServer}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event) {
    m_clientServer->setVisible(CurrentStartup().switches.ClientServerMode);
    QDialog::showEvent(event);
}

}  // namespace tolvenix::ui
