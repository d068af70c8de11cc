// The windows of the Reports, Graph and Utilities menus as they open, at their own size and with
// the program's widget font: every caption drawn whole inside its control, every control inside
// the one it sits in (nothing cut off under a window's edge), every tab caption whole; each page
// of a window with tabs looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include "core/reports/report_writer.h"
#include "core/ui/kit/widget_font.h"
#include "core/ui/reports/report_preview_form.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

// The width a caption takes as drawn: the mnemonic's underline cuts it into runs shaped one by
// one, so no pair of letters across the underlined one is kerned.
int drawnWidth(const QFontMetrics& metrics, const QString& caption) {
    QString text;
    int underlined = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != QLatin1Char('&') && underlined < 0) underlined = int(text.size());
        }
        text += caption[i];
    }
    if (underlined < 0) return metrics.horizontalAdvance(text);
    return metrics.horizontalAdvance(text.left(underlined)) +
           metrics.horizontalAdvance(text.mid(underlined, 1)) +
           metrics.horizontalAdvance(text.mid(underlined + 1));
}

QString where(const QWidget* w) {
    QString path;
    for (const QWidget* at = w; at && !at->isWindow(); at = at->parentWidget())
        path = QString::fromLatin1(at->metaObject()->className()) + QLatin1Char('"') +
               at->objectName() + QLatin1Char('"') + (path.isEmpty() ? QString() : " > " + path);
    return path;
}

// The room a button leaves for its caption: inside its frame, right of a box's indicator.
int captionRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle* style = button->style();
    int room = -1;
    if (qobject_cast<const QPushButton*>(button))
        room =
            button->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    else if (qobject_cast<const QCheckBox*>(button))
        room = button->width() -
               style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).left();
    else if (qobject_cast<const QRadioButton*>(button))
        room = button->width() -
               style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).left();
    if (room >= 0 && !button->icon().isNull()) room -= button->iconSize().width() + 4;
    return room;  // tool buttons and others draw their own way: -1
}

// What is cut in one window as it now shows; one line a fault.
QStringList cutParts(QWidget* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        QWidget* parent = w->parentWidget();
        // A scrolled view shows part of what it holds, as it should.
        const bool scrolled =
            qobject_cast<QAbstractScrollArea*>(parent) ||
            (parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
        if (parent && !scrolled && !parent->rect().contains(w->geometry()))
            faults << where(w) + " is cut by the edge of what holds it";
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->wordWrap() && !label->text().isEmpty() &&
            !Qt::mightBeRichText(label->text()) && !label->text().contains(QLatin1Char('\n'))) {
            const QString caption =
                label->buddy() ? label->text() : QString(label->text()).replace("&", "&&");
            if (drawnWidth(label->fontMetrics(), caption) > label->contentsRect().width())
                faults << where(w) + " cuts its text \"" + label->text() + "\"";
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const int room = captionRoom(button);
            if (room >= 0 && drawnWidth(button->fontMetrics(), button->text()) > room)
                faults << where(w) + " cuts its caption \"" + button->text() + "\"";
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = tabs->tabRect(i);
                if (!tabs->rect().contains(tab) ||
                    tab.width() < drawnWidth(tabs->fontMetrics(), tabs->tabText(i)))
                    faults << where(w) + " cuts its tab \"" + tabs->tabText(i) + "\"";
            }
        }
    }
    return faults;
}

// Every page of every tab widget of the window looked at in turn.
QStringList cutPartsOnEveryPage(QWidget* window) {
    QStringList faults = cutParts(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            faults << cutParts(window);
        }
        tabs->setCurrentIndex(shown);
    }
    faults.removeDuplicates();
    return faults;
}

class WindowLayout : public ProgramOnScreen {
protected:
    // The program's widget font, installed as at start before the first window.
    void SetUp() override {
        EnsureTestApplication();
        ui::InstallWidgetFont();
        ProgramOnScreen::SetUp();
    }
};

// Buttons of a window that print, close it, or open a window of the system's (help, files).
const std::set<QString> kButtonsNotPressed = {
    "Print", "Preview",       "Help",        "Cancel",        "Close",        "Close Form",
    "OK",    "Execute Query", "Clear Query", "Open Query...", "Save Query..."};
// The items of the menus looked at that only ask a question (a message box, shown through the
// message facade) before they rewrite the practice.
const std::set<Command> kOnlyAQuestion = {Command::RestoreDataFiles, Command::ResetBalances,
                                          Command::AddNewForms, Command::AddNewCdtCodes};

// One menu a test, so that each ends well inside the test timeout on a busy machine.
class WindowLayoutByMenu : public WindowLayout, public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Menus, WindowLayoutByMenu,
                         ::testing::Values("&Reports", "&Graph", "&Utilities"));

TEST_P(WindowLayoutByMenu, EveryWindowOfTheReportGraphAndUtilityMenusShowsEveryPartWhole) {
    QString menu;
    int looked = 0;
    for (const ui::MenuLine& line : ui::MainMenuLines()) {
        if (line.depth == 0) menu = QString::fromLatin1(line.caption);
        if (line.command == Command::None || menu != QString::fromLatin1(GetParam()) ||
            kOnlyAQuestion.count(line.command))
            continue;
        const QString caption = plain(QString::fromLatin1(line.caption));
        SCOPED_TRACE(caption.toStdString());
        const auto look = [&](QWidget* window) {
            ++looked;
            QApplication::processEvents();
            EXPECT_EQ(cutPartsOnEveryPage(window).join("\n").toStdString(), "")
                << window->windowTitle().toStdString();
        };
        QPointer<QWidget> child;
        {
            FirstModal modal(look);
            main().runCommand(line.command);
            QApplication::processEvents();
            if (!modal.acted()) child = openedWindow(main());
        }
        if (child) {
            look(child);
            // The dialogs its buttons bring up: pick lists, calendars, options.
            for (QAbstractButton* button : child->findChildren<QAbstractButton*>()) {
                if (!child || !button->isVisible() || !button->isEnabled() ||
                    kButtonsNotPressed.count(plain(button->text())))
                    continue;
                SCOPED_TRACE(plain(button->text()).toStdString());
                FirstModal dialog(look);
                button->click();
                QApplication::processEvents();
            }
        }
        closeAll();
    }
    EXPECT_GT(looked, 5);  // the dialogs of the child windows too
}

// A preview opens maximised; its restore button gives it a child window's size with every
// control in view, not a title bar without a window.
TEST_F(WindowLayout, APreviewRestoredFromMaximisedShowsItsControls) {
    ui::ReportPreviewWindows previews(main().mdiArea());
    ReportPreviewHost::install(&previews);
    {
        TReportForm report;
        report.SpoolMode = true;
        ASSERT_TRUE(report.BeginReport());
        report.SetColumnPos(0, 0, QStringLiteral("One line"), 0, 0);
        report.NewLine();
        ASSERT_TRUE(report.EndReport());
    }
    ReportPreviewHost::install(nullptr);
    QMdiSubWindow* preview = main().mdiArea()->activeSubWindow();
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(preview->isMaximized());
    EXPECT_EQ(cutParts(preview).join("\n").toStdString(), "");
    preview->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(preview->isMaximized());
    EXPECT_EQ(cutParts(preview).join("\n").toStdString(), "");
    EXPECT_GT(preview->widget()->height(), main().mdiArea()->height() / 2);
    closeAll();
}

}  // namespace
}  // namespace tolvenix::test
