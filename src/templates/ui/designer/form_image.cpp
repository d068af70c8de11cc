/*
 * Dialog for a picture item, with a square preview, the section, Left, Top, Width and Height
 * edits, and a button to choose the picture file. The caller sets ImageFile before exec. Each
 * showing and each chosen file redraws the preview from it. OK closes with kAccept only when all
 * four inch edits are valid, leaving ImageFile as the chosen file.
 */
#include "templates/ui/designer/form_image.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/file_dialogs.h"
#include "templates/template_pictures.h"
#include "templates/ui/designer/design_fields.h"

namespace tolvenix::ui {

TFormImage::TFormImage(QWidget* parent) : ResultDialog(parent) {
    setObjectName("FormImage");
    setWindowTitle(kCaption);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(150, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    // The preview side, 150 pixels, is taken from the label so showPicture fits the picture into
    // it.
    m_previewSize = Image1->height();
    ComboBoxSection = NewSectionChoice(this);
    QGroupBox* position = NewBoxPositionGroup(this, EditLeft, EditTop, EditWidth, EditHeight);
    BitBtnLoad = new QPushButton(QStringLiteral("Load &Image from File"), this);
    BitBtnLoad->setObjectName("BitBtnLoad");

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BitBtnOK");
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("BitBtnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (InchesTyped({EditLeft, EditTop, EditWidth, EditHeight})) closeWith(kAccept);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { closeWith(3); });
    connect(BitBtnLoad, &QPushButton::clicked, this, &TFormImage::BitBtnLoadClick);

    auto* section = new QGridLayout;
    AddGridField(section, 0, 0, QStringLiteral("&Section"), ComboBoxSection);
    auto* right = new QVBoxLayout;
    right->addLayout(section);
    right->addWidget(position);
    right->addWidget(BitBtnLoad, 0, Qt::AlignLeft);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(Image1, 0, Qt::AlignTop);
    body->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    SetTabChain({ComboBoxSection, EditLeft, EditTop, EditWidth, EditHeight, BitBtnLoad});
}

void TFormImage::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    showPicture();
}

void TFormImage::showPicture() {
    const QImage picture = LoadTemplateImage(ImageFile);
    // A missing, unreadable or empty picture clears the preview and says so in text.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        Image1->setPixmap(QPixmap());
        Image1->setText(QStringLiteral("(no picture)"));
        return;
    }
    // Fitted into the square, keeping the proportions.
    const int side = m_previewSize;
    // Sizes use integers: 300 by 150 fits as 150 by 75, and 100 by 200 as 75 by 150; a square
    // picture takes the whole side.
    const QSize fitted = picture.width() > picture.height()
                             ? QSize(side, picture.height() * side / picture.width())
                             : QSize(picture.width() * side / picture.height(), side);
    // The target size already keeps the proportions, so ignoring the aspect ratio here distorts
    // nothing.
    Image1->setPixmap(QPixmap::fromImage(picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TFormImage::BitBtnLoadClick() {
    FileDialogs* dialogs = FileDialogs::instance();
    // Without a file dialog service nothing happens.
    if (!dialogs) return;
    const QString chosen = dialogs->openFileName(kCaption, QString(), kPictureFilter, QStringLiteral("bmp"));
    // An empty name, as from cancelling, keeps the previous file and preview.
    if (chosen.isEmpty()) return;
    ImageFile = chosen;
    showPicture();
}

}  // namespace tolvenix::ui
