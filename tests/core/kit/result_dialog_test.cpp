#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/ui/kit/result_dialog.h"
#include "core/ui/maintenance/practice_list_form.h"
#include "core/ui/maintenance/reindex_form.h"
#include "core/ui/maintenance/system_date_form.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/help_window.h"
#include "test_app.h"

using tolvenix::PracticeSwitch;
using namespace tolvenix::ui;

namespace {

// A dialog made through the kit: a few fields and the buttons, and a list when asked.
class SampleDialog : public ResultDialog {
public:
    explicit SampleDialog(bool withList) {
        setWindowTitle(QStringLiteral("Sample"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Name:"), new QLineEdit(this));
        form->addRow(QStringLiteral("&Code:"), new QLineEdit(this));
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        if (withList) layout->addWidget(new QListWidget(this));
        layout->addStretch(1);
        layout->addWidget(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this));
    }
};

}  // namespace

// A dialog of fields has nothing to gain from resizing: the window manager is told its size is
// fixed, so it draws no resize handle along the bottom edge. A dialog with a list stays
// resizable, so the list can be made longer. Neither has a size grip of its own.
TEST(ResultDialog, FixedSizeUnlessItHoldsAList) {
    tolvenix::test::EnsureTestApplication();
    for (const bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "with a list" : "fields only");
        SampleDialog dialog(withList);
        dialog.show();
        EXPECT_FALSE(dialog.isSizeGripEnabled());
        EXPECT_EQ(dialog.minimumSize() == dialog.maximumSize(), !withList);
        EXPECT_GE(dialog.width(), dialog.sizeHint().width());
        EXPECT_GE(dialog.height(), dialog.sizeHint().height());
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.minimumSize() == dialog.maximumSize(), !withList);
    }
}

// The same rule over real dialogs of each kind, whether made through the kit or straight on
// QDialog: fields alone are fixed, a list or a text area keeps the window resizable.
TEST(ResultDialog, RealDialogsFixedUnlessTheyHoldAList) {
    tolvenix::test::EnsureTestApplication();
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        bool fixed;
    };
    const Case cases[] = {
        {"about", [] { return new TAboutForm; }, true},
        {"system date", [] { return new TSystemDateForm; }, true},
        {"reindex", [] { return new TReindexForm; }, true},
        {"practice list", [] { return new TPracticeList(PracticeSwitch{}); }, false},
        {"help", [] { return new THelpWindow; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        dialog->show();
        EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), c.fixed);
        EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
        EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
        dialog->hide();
    }
}

// Rows shown after a fixed dialog appeared get room: the fixed size follows the layout, and
// gives the room back when they are hidden again.
TEST(ResultDialog, FixedDialogFitsRowsShownLater) {
    tolvenix::test::EnsureTestApplication();
    TReindexForm form;
    form.setBarVisible(false);
    form.show();
    QCoreApplication::sendPostedEvents(&form, QEvent::LayoutRequest);
    ASSERT_EQ(form.minimumSize(), form.maximumSize());
    const int shortHeight = form.height();
    const int width = form.width();

    form.setBarVisible(true);
    QCoreApplication::sendPostedEvents(&form, QEvent::LayoutRequest);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_GT(form.height(), shortHeight);
    EXPECT_GE(form.height(), form.minimumSizeHint().height());
    EXPECT_EQ(form.width(), width);

    form.setBarVisible(false);
    QCoreApplication::sendPostedEvents(&form, QEvent::LayoutRequest);
    EXPECT_EQ(form.height(), shortHeight);
}

// A pick list owned by one window and opened from another (a dialog of its own) gives the
// keyboard back to the one it was opened from when it closes.
TEST(ResultDialog, KeyboardGoesBackToTheWindowItWasOpenedFrom) {
    tolvenix::test::EnsureTestApplication();
    QWidget owner;
    owner.show();
    QDialog openedFrom(&owner);
    openedFrom.show();
    openedFrom.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&openedFrom));
    SampleDialog list(false);
    list.setParent(&owner, list.windowFlags());
    QTimer::singleShot(0, &list, [&list] {
        list.activateWindow();
        QTimer::singleShot(0, &list, &QDialog::reject);
    });
    list.exec();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &openedFrom; }, 1000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                         : "no window");
}
