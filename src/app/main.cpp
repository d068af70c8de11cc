#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "core/messages.h"
#include "core/ui/message_box_presenter.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvenix");

    tolvenix::ui::MessageBoxPresenter presenter;
    tolvenix::Messages::setPresenter(&presenter);

    QMainWindow window;
    window.setWindowTitle("Tolvenix");
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
