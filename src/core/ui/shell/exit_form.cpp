/*
 * Builds the fixed-size exit dialog: two centred warning labels, a read-only advice block that
 * cannot take the focus, and a row of Backup, Cancel and Exit buttons. Exit and Backup close it
 * through closeWith with their own result codes, and Cancel rejects it. Each show centres it on
 * the primary screen and then focuses Backup, or Cancel while Backup is disabled.
 */
#include "core/ui/shell/exit_form.h"

#include "core/ui/kit/row_button.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvenix::ui {
namespace {

const char* const kAdvice[] = {
    "We strongly recommend that you back up your data files each day.  We also ",
    "strongly recommend that you cycle the media that you use for your backups.  ",
    "Maintain a different set of disks (or tapes) for each day of the week.  Maintain ",
    "an extra set of disks (or tapes) for each month end.  By cycling the media you ",
    "use in this manner, you lessen the risk that you will inadvertently copy a ",
    "damaged set of data over your only good backup.",
};

}  // namespace

TExitForm::TExitForm(QWidget* parent) : ResultDialog(parent) {
    setWindowTitle("Exit Tolvenix");
    setObjectName("ExitForm");
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"*** MAKE FREQUENT BACKUPS OF YOUR DATA FILES ***",
                             "*** CYCLE THE MEDIA THAT YOU USE ***"}) {
        auto* label = new QLabel(QString::fromLatin1(line), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* memo = new QPlainTextEdit(this);
    // The six lines end in their blanks: one paragraph that wraps at the block's width, not
    // hard breaks that leave ragged half lines in another font.
    QString advice;
    for (const char* line : kAdvice) advice += QString::fromLatin1(line);
    memo->setPlainText(advice);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text only informs; the focus belongs on the buttons.
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setAccessibleName(QStringLiteral("Backup advice"));
    layout->addWidget(memo);

    auto* buttons = new QHBoxLayout;
    m_backup = new QPushButton("&Backup Data Files", this);
    m_cancel = NewRowButton(RowButton::Cancel, this);
    m_exit = new QPushButton("E&xit Tolvenix", this);
    for (QPushButton* b : {m_backup, m_cancel, m_exit}) {
        // With autoDefault off, a focused button never becomes the dialog's default, so Enter
        // alone presses none of the three.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // Tab walks the row left to right, as the buttons were added.
    setTabOrder(m_backup, m_cancel);
    setTabOrder(m_cancel, m_exit);

    connect(m_exit, &QPushButton::clicked, this, [this] { closeWith(kExit); });
    connect(m_backup, &QPushButton::clicked, this, [this] { closeWith(kBackup); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The size is fixed before any show, so showEvent centres with the final width and height.
    resize(520, 300);
    setFixedSize(size());
}

void TExitForm::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Centres on the primary screen, not over the parent: on a 1920 by 1080 screen at the
        // origin, the 520 by 300 dialog goes to (1920 - 520) / 2 = 700 and (1080 - 300) / 2 = 390.
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    (m_backup->isEnabled() ? m_backup : m_cancel)->setFocus();
    ResultDialog::showEvent(event);
}

void TExitForm::setBackupAvailable(bool available) {
    m_backup->setEnabled(available);
}

}  // namespace tolvenix::ui
