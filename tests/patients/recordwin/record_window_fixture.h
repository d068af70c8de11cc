/*
 * Builds a shown main window over the PatientsPractice tables, clearing the shared record-window
 * links before and after each test so that no test sees links set by another. SetUp creates the
 * main form and a default form in its MDI area. A test then calls install() to register the record
 * windows against `files`, and open() to create a form by its number and run its FormSetup. type()
 * and typeCode() drive edits through real key events, and `messages` scripts the answers to
 * message boxes.
 */
#pragma once

// The record windows over a practice of real tables: the main window with its factory and the
// record windows installed, messages scripted.

#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <memory>

#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/record/record_form.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"
#include "patients_practice.h"

namespace tolvenix::test {

class RecordWindows : public PatientsPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        new ui::TDefaultForm(main->mdiArea());
        main->resize(1100, 800);
        main->show();
    }
    void TearDown() override {
        // The main window goes first, and only then are the shared links cleared, so the next test
        // starts from defaults.
        main.reset();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
    }
    void install() { ui::InstallRecordWindows(*main, files); }

    template <class Form>
    Form* open() {
        // qobject_cast gives null when the form is missing or of another type. EXPECT_NE records
        // that failure but lets the test go on, so callers still check the result for null.
        auto* form = qobject_cast<Form*>(main->EnsureForm(Form::FormNumber));
        EXPECT_NE(form, nullptr);
        if (form) form->FormSetup();
        return form;
    }

    // Types into the edit bound to `field` as the user does and leaves it.
    static void type(ui::TRecordForm& form, const QString& field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(form.control(field));
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->selectAll();
        // Delete on the selected text empties the edit, so the typed text replaces the old value
        // instead of being added to it.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // The edit receives the same focus-out it gets when the user tabs away, so whatever it
        // does on being left runs here too.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    // Unlike type(), this sends no focus-out, so the code edit keeps its focus and nothing it does
    // on being left is triggered.
    static void typeCode(ui::TRecordForm& form, const QString& text) {
        form.DBEditCode->selectAll();
        QTest::keyClick(form.DBEditCode, Qt::Key_Delete);
        QTest::keyClicks(form.DBEditCode, text);
    }

    std::string contact(const std::string& code, const std::string& field) {
        return valueOf(TableNo::Contact, "CODE", code, field);
    }

    ScriptedMessages messages;
    std::unique_ptr<ui::TMainForm> main;
};

}  // namespace tolvenix::test
