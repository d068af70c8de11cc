// Every field of every window is named for screen readers and accessibility tools: a label
// attached as its buddy, or an accessible name; a button without words has a name too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "billing/ui/bill_warning_form.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/maintenance/practice_list_form.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/maintenance/reindex_form.h"
#include "core/ui/maintenance/select_practice_form.h"
#include "core/ui/maintenance/system_date_form.h"
#include "core/ui/maintenance/update_form.h"
#include "core/ui/reports/report_process_form.h"
#include "core/ui/security/employee_logon_form.h"
#include "core/ui/security/logon_form.h"
#include "core/ui/security/security_form.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/help_window.h"
#include "core/ui/shell/main_form.h"
#include "logon_test_support.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

// Class name, a space and object name, such as "QLineEdit editName", so each failure points at its
// control; an unnamed object leaves just the class and a trailing space.
QString describe(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
}

// The controls of `window` that a screen reader could not name.
QStringList unnamedControls(QWidget* window) {
    // Every widget that some label names as its buddy; such a field takes its spoken name from
    // that label.
    QSet<const QWidget*> labelled;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) labelled.insert(label->buddy());
    QStringList out;
    // findChildren searches the whole tree, so controls nested in panels at any depth are checked.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Only edits, spin boxes, combos, text edits and item views need a name as fields; labels
        // and containers are not checked here.
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        // Parts of another control (a combo box's edit, a grid's headers and corner) are named
        // by it, and Qt's own helpers by Qt.
        QWidget* owner = w->parentWidget();
        // Only the direct parent is looked at, so a control two levels inside a combo or grid
        // still counts as a field of its own.
        const bool part = qobject_cast<QHeaderView*>(w) || w->objectName().startsWith("qt_") ||
                          (owner && (qobject_cast<QComboBox*>(owner) ||
                                     qobject_cast<QAbstractSpinBox*>(owner) ||
                                     qobject_cast<QAbstractItemView*>(owner)));
        if (field && !part && !labelled.contains(w) && w->accessibleName().isEmpty())
            out << describe(w);
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !part) {
            // Mnemonic ampersands are dropped and spaces trimmed first: " &OK " gives "OK" and
            // needs no name, while "&..." gives "..." and does.
            const QString text = button->text().remove('&').trimmed();
            const bool wordless = text.isEmpty() || text == "...";
            if (wordless && button->accessibleName().isEmpty())
                out << describe(w);
        }
    }
    // Empty when the window passes.
    return out;
}

// Each window is built but never shown, since findChildren walks the widget tree whether or not it
// is visible; unique_ptr deletes every window at the end.
TEST(Accessibility, EveryFieldAndWordlessButtonIsNamed) {
    test::EnsureTestApplication();
    // Supplies the practice data and table file that the logon and security windows are built
    // over.
    test::LogonPractice practice;
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new TEmployeeLogonForm(practice.data()));
    windows.emplace_back(new TLogonForm(practice.data()));
    windows.emplace_back(new TSecurityForm(practice.tableFile()));
    windows.emplace_back(new TExitForm);
    windows.emplace_back(new TAboutForm);
    windows.emplace_back(new TPracticeList(PracticeSwitch{}));
    windows.emplace_back(new TSelectPracticeForm(PracticeSwitch{}));
    windows.emplace_back(new TSystemDateForm);
    windows.emplace_back(new TRebuildForm);
    windows.emplace_back(new TReindexForm);
    windows.emplace_back(new TUpdateForm({}));
    windows.emplace_back(new TSelectDateForm);
    windows.emplace_back(new TReportProcessForm);
    windows.emplace_back(new TBillWarningForm);
    windows.emplace_back(new THelpWindow);
    windows.emplace_back(new TMainForm(MainFormSeams{}));
    for (const auto& window : windows) {
        // The joined list must be empty; the streamed description names the window whose controls
        // failed.
        EXPECT_EQ(unnamedControls(window.get()).join(", ").toStdString(), "")
            << describe(window.get()).toStdString();
    }
}

}  // namespace
