// The help layer: pages by help context number in the help window, Help buttons and F1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/shell/help.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/shell/help_window.h"
#include "core/ui/shell/main_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

struct CountingHelp : HelpPresenter {
    QList<int> shown;
    void showHelp(int context) override { shown << context; }
};

TEST(Help, PagesAreShippedByContextNumberAndTheContentsStandInForTheRest) {
    test::EnsureTestApplication();
    EXPECT_EQ(HelpPageUrl(0).toString(), "qrc:/help/0.html");
    EXPECT_EQ(HelpPageUrl(987).toString(), "qrc:/help/0.html");
    THelpWindow window;
    window.showHelp(0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.browser()->documentTitle(), "Tolvenix Help - Contents");
    // Every window there is has its section.
    const QString text = window.browser()->toPlainText();
    for (const char* section :
         {"The main window", "Password and Security Settings", "Open Practice", "Reset Balances",
          "Rebuild Indexes", "Exit Tolvenix", "Logging on and off"})
        EXPECT_TRUE(text.contains(section)) << section;
}

TEST(Help, HelpButtonsShowTheirPageAndWaitForAViewer) {
    test::EnsureTestApplication();
    QWidget window;
    SetHelpPresenter(nullptr);
    EXPECT_FALSE(NewHelpButton(&window, 11)->isEnabled());
    CountingHelp help;
    SetHelpPresenter(&help);
    QPushButton* button = NewHelpButton(&window, 11);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "&Help");
    button->click();
    EXPECT_EQ(help.shown, QList<int>({11}));
    SetHelpPresenter(nullptr);
}

TEST(Help, F1ShowsThePageOfTheWindowTheUserIsIn) {
    test::EnsureTestApplication();
    QList<int> asked;
    MainFormSeams seams;
    seams.showHelp = [&](int context) { asked << context; };
    TMainForm main(seams);
    main.InstallMessageHook();

    QWidget tasks;
    SetHelpContext(&tasks, 11);
    auto* layout = new QVBoxLayout(&tasks);
    auto* edit = new QLineEdit(&tasks);
    layout->addWidget(edit);
    QWidget plain;
    auto* other = new QLineEdit(&plain);
    (new QVBoxLayout(&plain))->addWidget(other);
    for (auto [window, field] : {std::pair{&tasks, edit}, std::pair{&plain, other}}) {
        window->show();
        QApplication::setActiveWindow(window);
        field->setFocus();
        QApplication::processEvents();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &f1);
    }
    EXPECT_EQ(asked, QList<int>({11, 0}));
}

}  // namespace
