/*
 * Builds and runs the dialog for a box or line item. It has Left, Top, Width and Height edits, a
 * line width with a spin button, print and preview colours, a solid or dashed pen and a section.
 * The caller sets PrintColor, PreviewColor and Dashed and fills the edits before exec, and
 * showEvent puts the held values into the controls. OK checks the inches and the width, then
 * copies the controls back into those fields and lineWidth. Cancel and a failed check leave the
 * held values as they were.
 */
#include "templates/ui/designer/form_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/typed_number_edit.h"
#include "templates/ui/designer/design_fields.h"

namespace tolvenix::ui {

namespace {

// Highest line width TypedCountOf accepts, both on OK and when stepping.
constexpr int kMostLineWidth = 999;

}  // namespace

TFormBox::TFormBox(QWidget* parent) : ResultDialog(parent) {
    setObjectName("FormBox");
    setWindowTitle(kCaption);
    QGroupBox* position = NewBoxPositionGroup(this, EditLeft, EditTop, EditWidth, EditHeight);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    EditLineWidth = new QLineEdit(options);
    EditLineWidth->setObjectName("EditLineWidth");
    // Wide enough for about seven average characters.
    EditLineWidth->setMaximumWidth(EditLineWidth->fontMetrics().averageCharWidth() * 7);
    UpDown1 = new SpinButton(options);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setToolTip(QStringLiteral("Select next/previous date [+/-]"));
    auto* width = new QHBoxLayout;
    width->setSpacing(0);
    width->addWidget(EditLineWidth);
    width->addWidget(UpDown1);
    width->addStretch();
    ColorBoxPrint = NewColorChoice(options, "ColorBoxPrint");
    ColorBoxPreview = NewColorChoice(options, "ColorBoxPreview");
    RadioButtonSolid = new QRadioButton(QStringLiteral("S&olid"), options);
    RadioButtonSolid->setObjectName("RadioButtonSolid");
    RadioButtonDash = new QRadioButton(QStringLiteral("&Dash"), options);
    RadioButtonDash->setObjectName("RadioButtonDash");
    ComboBoxSection = NewSectionChoice(options);
    auto* grid = new QGridLayout(options);
    AddGridField(grid, 0, 0, QStringLiteral("Line W&idth"), EditLineWidth);
    // The edit is taken out of the cell AddGridField gave it and put back in column 1 through the
    // width row, so it sits beside its spin button.
    grid->removeWidget(EditLineWidth);
    grid->addLayout(width, 0, 1);
    AddGridField(grid, 1, 0, QStringLiteral("&Print Color"), ColorBoxPrint);
    AddGridField(grid, 2, 0, QStringLiteral("Pre&view Color"), ColorBoxPreview);
    auto* pen = new QHBoxLayout;
    pen->addWidget(RadioButtonSolid);
    pen->addWidget(RadioButtonDash);
    pen->addStretch();
    grid->addLayout(pen, 3, 1);
    AddGridField(grid, 4, 0, QStringLiteral("&Section"), ComboBoxSection);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("BitBtnOK");
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("BitBtnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Any check that fails returns without closing, so the dialog stays open for a correction.
        if (!InchesTyped({EditLeft, EditTop, EditWidth, EditHeight})) return;
        const std::optional<int> width = TypedCountOf(EditLineWidth, kMostLineWidth);
        if (!width) return;
        // A blank edit counts as width 1, whatever TypedCountOf gave for it.
        m_lineWidth = EditLineWidth->text().trimmed().isEmpty() ? 1 : *width;
        Dashed = RadioButtonDash->isChecked();
        PrintColor = ColorChoice(ColorBoxPrint);
        PreviewColor = ColorChoice(ColorBoxPreview);
        closeWith(kAccept);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { closeWith(3); });
    connect(UpDown1, &SpinButton::upClick, this, [this] { step(1); });
    connect(UpDown1, &SpinButton::downClick, this, [this] { step(-1); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(options);
    layout->addWidget(buttons);
    SetTabChain({EditLeft, EditTop, EditWidth, EditHeight, EditLineWidth, ColorBoxPrint,
                 ColorBoxPreview, RadioButtonSolid, RadioButtonDash, ComboBoxSection});
}

void TFormBox::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // This runs on each showing, so values set after construction, as the designer sets them
    // before exec, are the ones shown.
    SetColorChoice(ColorBoxPrint, PrintColor);
    SetColorChoice(ColorBoxPreview, PreviewColor);
    (Dashed ? RadioButtonDash : RadioButtonSolid)->setChecked(true);
}

void TFormBox::step(int by) {
    // Focus moves to the edit so the stepped value is seen there. Text that is no count leaves the
    // edit unchanged; from 3, down gives 2 and up gives 4.
    EditLineWidth->setFocus();
    const std::optional<int> typed = TypedCountOf(EditLineWidth, kMostLineWidth);
    if (!typed) return;
    int n = *typed;
    // Down stops at 1; up counts from 0 when the edit holds no number.
    if (by < 0 && n > 1) --n;
    if (by > 0) ++n;
    EditLineWidth->setText(QString::asprintf("%d", n));
}

}  // namespace tolvenix::ui
