// Every window of the File, Lists and Activities menus as the front desk first sees it: nothing
// cut off, no label narrower than its text, page tabs whole, no button pulled out of shape, and
// the window at its own size inside the work area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

#include "core/maintenance/practice_selection.h"
#include "core/window_finish.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

const Command kLookedAt[] = {
    Command::PracticeInformation,  Command::ProvidersEmployees,
    Command::SystemSecurity,       Command::DefaultPatientSettings,
    Command::DefaultSystemDate,    Command::ListPatients,
    Command::ListGuarantors,       Command::ListInsuranceCompanies,
    Command::ListAddresses,        Command::ListBillingCodes,
    Command::ListTasks,            Command::TransactionEntry,
    Command::BatchPayments,        Command::Estimates,
    Command::ClaimsManagement,     Command::Appointments,
    Command::ReminderFile,         Command::PrintReminders,
    Command::EmailReminders,       Command::PrintInsuranceForms,
    Command::ElectronicClaims,     Command::PrintStatements,
    Command::GenerateFinanceCharges, Command::GenerateContractPayments,
    Command::AdjustFeeSchedule,    Command::ReceiveInventory,
};

class WindowFinish : public ProgramOnScreen {
protected:
    void SetUp() override {
        ProgramOnScreen::SetUp();
        ASSERT_GE(main().width(), 1200);  // the screen less the frame
    }

    QString caption(Command command) {
        for (const ui::MenuLine& line : ui::MainMenuLines())
            if (line.command == command) return plain(QString::fromLatin1(line.caption));
        return {};
    }

    // The faults of one window as it opened, with where it sits; each page of its page
    // controls looked at in turn.
    void lookAt(QWidget* window) {
        QApplication::processEvents();
        QStringList faults = FinishFaults(window);
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            if (!pages->isVisible()) continue;
            const int shown = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i) {
                if (i == shown || !pages->isTabVisible(i)) continue;
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString& fault : FinishFaults(pages->currentWidget()))
                    faults << pages->tabText(i).remove(QLatin1Char('&')) + QStringLiteral(": ") +
                                  fault;
            }
            pages->setCurrentIndex(shown);
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(window->isMaximized());
        if (auto* child = qobject_cast<QMdiSubWindow*>(window)) {
            const QRect area = main().mdiArea()->viewport()->rect();
            EXPECT_TRUE(area.contains(child->geometry()))
                << "the window reaches out of the work area";
        }
        ++m_looked;
    }

    int m_looked = 0;
};

TEST_F(WindowFinish, EveryWindowOfTheFileListsAndActivitiesMenusLooksFinished) {
    for (const Command command : kLookedAt) {
        SCOPED_TRACE(caption(command).toStdString());
        QAction* action = main().menuAction(command);
        ASSERT_TRUE(action && action->isEnabled());
        {
            FirstModal modal([this](QWidget* window) { lookAt(window); });
            main().runCommand(command);
            QApplication::processEvents();
            modal.actOnOpened(main());
        }
        closeEveryWindow(main());
    }
    EXPECT_EQ(m_looked, int(std::size(kLookedAt)));
}

// The dialogs the buttons of those windows bring up (option dialogs, pick lists, detail windows),
// each looked at as it comes up.
TEST_F(WindowFinish, DialogsTheWindowsButtonsOpenLookFinished) {
    // Every button is pressed: the questions some of them ask are left as by a user who looks.
    m_messages.closeUnansweredQuestions();
    int dialogs = 0;
    for (const Command command : kLookedAt) {
        for (int index = 0;; ++index) {
            SCOPED_TRACE(caption(command).toStdString() + ", button " + std::to_string(index));
            QPointer<QWidget> window = openWithoutDialogs(main(), command);
            if (!window) break;
            const QList<QAbstractButton*> buttons = actionButtons(window);
            if (index >= buttons.size()) {
                closeEveryWindow(main());
                break;
            }
            SCOPED_TRACE(plain(buttons[index]->text()).toStdString());
            {
                FirstModal modal([&](QWidget* dialog) {
                    lookAt(dialog);
                    ++dialogs;
                });
                if (QPointer<QAbstractButton> button = buttons[index]) button->click();
                QApplication::processEvents();
            }
            closeEveryWindow(main());
        }
    }
    EXPECT_EQ(m_looked, dialogs);
    EXPECT_GT(dialogs, 10);
}

// The record windows the lists' New and Edit buttons open, and the book's appointment detail.
TEST_F(WindowFinish, RecordWindowsOpenedFromTheListsLookFinished) {
    const auto pressIn = [](QWidget* window, const QString& caption) {
        for (auto* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible() && plain(button->text()) == caption) return button->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
    struct Route {
        Command list;
        const char* button;
    };
    const Route routes[] = {
        {Command::ProvidersEmployees, "Edit"},     {Command::ListPatients, "Edit"},
        {Command::ListGuarantors, "Edit"},         {Command::ListInsuranceCompanies, "Edit"},
        {Command::ListAddresses, "Edit"},          {Command::ListAddresses, "New"},
        {Command::ListBillingCodes, "Edit"},       {Command::ListBillingCodes, "New"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(caption(route.list).toStdString() + ", " + route.button);
        {
            FirstModal modal([&](QWidget* list) { pressIn(list, QString::fromLatin1(route.button)); });
            main().runCommand(route.list);
            QApplication::processEvents();
        }
        QWidget* record = openedWindow(main());
        ASSERT_TRUE(record);
        lookAt(record);
        closeEveryWindow(main());
    }
    {
        SCOPED_TRACE("Appointment Detail");
        main().runCommand(Command::Appointments);
        QApplication::processEvents();
        QWidget* book = openedWindow(main());
        ASSERT_TRUE(book);
        FirstModal modal([this](QWidget* detail) { lookAt(detail); });
        for (auto* button : book->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QStringLiteral("Edit appointment detail")) button->click();
        QApplication::processEvents();
        EXPECT_TRUE(modal.acted());
    }
    closeEveryWindow(main());
    EXPECT_EQ(m_looked, int(std::size(routes)) + 1);
}

}  // namespace
}  // namespace tolvenix::test
