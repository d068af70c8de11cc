// Qt's open and save dialogs behind the file-dialog seam.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "core/test_app.h"
#include "core/ui/kit/qt_file_dialogs.h"

namespace tolvenix::test {
namespace {

// Callers pass the caption of the menu item that asked ("&Insert New Photo from File"); a
// dialog's title shows no mnemonic marks.
TEST(QtFileDialogsTest, TitlesLeaveOutTheMenuItemsMnemonics) {
    EnsureTestApplication();
    ui::QtFileDialogs dialogs(nullptr);
    for (bool save : {false, true}) {
        QString title;
        onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        const QString name =
            save ? dialogs.saveFileName("&Save Photo to File", {}, "Bitmaps (*.bmp)", "bmp")
                 : dialogs.openFileName("&Insert New Photo from File", {}, "Bitmaps (*.bmp)", "bmp");
        EXPECT_TRUE(name.isEmpty());
        EXPECT_EQ(title, save ? "Save Photo to File" : "Insert New Photo from File");
    }
}

}  // namespace
}  // namespace tolvenix::test
