#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/ui/kit/result_dialog.h"
#include "test_app.h"

using tolvenix::ui::ResultDialog;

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
