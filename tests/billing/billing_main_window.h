#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QMdiArea>
#include <QPushButton>

#include "bill_session_fixture.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "core/data/file_form.h"
#include "core/shell/program_end.h"
#include "core/test_app.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::test {

// The billing window as the program shows it: Transaction Entry opened from the main window,
// on the billing practice, so that the menu's commands and the program's exit reach it.
class BillingMainWindow : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ResetProgramEnd();
        m_previousFiles = FileForm;
        FileForm = &practice.files;
        // The sign-on after a log-off, over the practice's employees.
        logon = std::make_unique<ui::LogonShell>(practice.files);
        ui::MainFormSeams filled;
        logon->fillSeams(filled);
        ui::MainFormSeams seams;
        seams.signOn = filled.signOn;
        main = std::make_unique<ui::TMainForm>(seams);
        new ui::TDefaultForm(main->mdiArea());
        main->resize(1100, 800);
        main->show();
        ui::InstallBillingWindows(practice.files);
        main->runCommand(ui::Command::TransactionEntry);
        form = qobject_cast<ui::TBillingForm*>(main->factory().form(ui::kBillingWindowNumber));
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        if (main && form && form->session()) {
            form->session()->CancelLine();
            (void)form->BitBtnNewClick();
        }
        main.reset();
        logon.reset();
        FileForm = m_previousFiles;
        ResetProgramEnd();
    }
    // Answers the exit dialog with Exit and closes the main window; whether it closed.
    bool exitProgram() {
        onNextModal<ui::TExitForm>([](ui::TExitForm* exit) { exit->BitBtnExit()->click(); });
        return main->close();
    }

    std::unique_ptr<ui::LogonShell> logon;
    std::unique_ptr<ui::TMainForm> main;
    ui::TBillingForm* form = nullptr;
    TFileForm* m_previousFiles = nullptr;
};

}  // namespace tolvenix::test
