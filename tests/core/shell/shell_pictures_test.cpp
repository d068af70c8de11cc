// What a new user sees first: the program's icon and start picture, the version box, and
// questions that are never hidden behind the start window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "core/data/startup_rules.h"
#include "core/shell/messages.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/message_box_presenter.h"
#include "core/ui/shell/program_pictures.h"
#include "core/ui/shell/splash_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

TEST(ProgramPictures, TheIconAndTheStartPictureAreBuiltIn) {
    test::EnsureTestApplication();
    EXPECT_FALSE(ProgramIcon().pixmap(32, 32).isNull());
    EXPECT_FALSE(ProgramIcon().pixmap(256, 256).isNull());
    EXPECT_FALSE(SplashPicture().isNull());
    TLogoForm splash;
    ASSERT_TRUE(splash.picture()->pixmap().width() > 0);
    EXPECT_LE(splash.picture()->pixmap().width(), splash.width());
}

TEST(ProgramPictures, TheVersionBoxSaysWhatTheProgramIs) {
    test::EnsureTestApplication();
    TAboutForm about;
    EXPECT_EQ(about.LabelVersion()->text(), "Version " + kApplicationVersion);
    bool said = false;
    for (QLabel* label : about.findChildren<QLabel*>()) said = said || label->text() == kAboutWhat;
    EXPECT_TRUE(said);
    EXPECT_FALSE(about.windowIcon().isNull());
}

// The first-start question comes while the splash (kept on top) still shows: the box is kept
// on top too, above it.
TEST(ProgramPictures, AQuestionIsNeverHiddenBehindTheSplash) {
    test::EnsureTestApplication();
    MessageBoxPresenter presenter;
    bool onTop = false;
    const auto ask = [&] {
        test::onNextModal<QMessageBox>([&](QMessageBox* box) {
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->button(QMessageBox::Ok)->click();
        });
        return presenter.present({MessageKind::Confirmation, "Create data files now?",
                                  MessageButtons::OkCancel, {}});
    };
    {
        TLogoForm splash;
        splash.showNow();
        EXPECT_TRUE(StayOnTopWindowShown());
        EXPECT_EQ(ask(), MessageAnswer::Ok);
        EXPECT_TRUE(onTop);
    }
    EXPECT_FALSE(StayOnTopWindowShown());
    EXPECT_EQ(ask(), MessageAnswer::Ok);
    EXPECT_FALSE(onTop);
}

// A folder path is one long word: the box is wide enough for it, so it never wraps inside the
// path; a short text keeps the box's own size.
TEST(ProgramPictures, AMessageBoxKeepsALongPathWhole) {
    test::EnsureTestApplication();
    MessageBoxPresenter presenter;
    const QString path = "/home/frontdesk/backups/maple-street-dental/daily/2026-12-13/tolvenix-backup";
    for (const QString& text : {"The backup was written to " + path + ".",
                                QStringLiteral("No patient selected in appointment detail.")}) {
        int labelWidth = 0, lineWidth = 0;
        test::onNextModal<QMessageBox>([&](QMessageBox* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            labelWidth = label ? label->width() : 0;
            lineWidth = label ? label->fontMetrics().horizontalAdvance(text.section(' ', -1)) : 0;
            box->button(QMessageBox::Ok)->click();
        });
        presenter.present({MessageKind::Information, text, MessageButtons::Ok, {}});
        EXPECT_GE(labelWidth, lineWidth) << text.toStdString();
        // The whole text of a short message on one line, not squeezed.
        if (!text.contains(path)) {
            EXPECT_GE(labelWidth, lineWidth * 3) << text.toStdString();
        }
    }
}

// A box closed without a button, by the window it belongs to closing under it (which rejects
// it) or by the window manager, answers as Cancel: No where there is no Cancel, Abort for
// Retry/Abort, and Ok where Ok is all there is. It is never taken for Ok or Yes.
TEST(MessageBoxPresenter, ABoxClosedWithoutAButtonIsCancelNoOrAbort) {
    test::EnsureTestApplication();
    MessageBoxPresenter presenter;
    const struct {
        MessageButtons buttons;
        MessageAnswer closed;
    } cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryAbort, MessageAnswer::Cancel},  // Abort
    };
    for (const auto& c : cases) {
        for (const bool byOwner : {true, false}) {
            SCOPED_TRACE(std::to_string(int(c.buttons)) + (byOwner ? ", rejected" : ", closed"));
            bool shown = false;
            test::onNextModal<QMessageBox>([&](QMessageBox* box) {
                shown = true;
                if (byOwner)
                    box->reject();
                else
                    box->close();
            });
            EXPECT_EQ(presenter.present({MessageKind::Confirmation, "Save Changes to Form?", c.buttons, {}}),
                      c.closed);
            EXPECT_TRUE(shown);
        }
    }
}

}  // namespace
