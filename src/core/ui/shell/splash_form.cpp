/*
 * Builds a fixed-size white splash window, its picture above a bold title and a subtitle, and
 * shows it centred on the primary screen.
 */
#include "core/ui/shell/splash_form.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ui/shell/program_pictures.h"

namespace tolvenix::ui {

TLogoForm::TLogoForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("LogoForm");
    setFixedSize(444, 237);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setPixmap(SplashPicture());
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    auto* title = new QLabel("Tolvenix", this);
    QFont big = title->font();
    big.setPointSize(22);
    big.setBold(true);
    title->setFont(big);
    auto* subtitle = new QLabel("Dental Practice Management", this);
    for (QLabel* label : {title, subtitle}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
}

void TLogoForm::showNow() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centres within the screen's full geometry, offset by its left and top for screens that
        // do not start at the origin.
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    show();
    // repaint paints at once, and processEvents lets the window appear before the caller's slow
    // work blocks the event loop.
    repaint();
    QApplication::processEvents();
}

}  // namespace tolvenix::ui
