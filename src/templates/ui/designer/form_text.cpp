/*
 * A dialog that edits one text or data-field item: the designer sets File, Field and Font, and
 * showEvent fills the widgets from them. The check box switches between text mode (the Memo1 edit)
 * and data mode (the file and field choices). Changing the file refills the field list from the
 * open tables, and each field is drawn with its description in place of its name. The font is
 * shown read-only and changed only through the font chooser, which writes straight into Font. OK
 * checks the typed values, stores the file and field in data mode and the colour in every mode,
 * then closes with kAccept.
 */
#include "templates/ui/designer/form_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/reports/report_types.h"
#include "templates/designer/template_design.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/designer/design_fields.h"

namespace tolvenix::ui {
namespace {

// The field list shows each field's description; the field's name is what is chosen.
class FieldDescriptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A role of its own past Qt::UserRole, so the description sits beside the item's display text,
    // which stays the field name.
    static constexpr int kDescriptionRole = Qt::UserRole + 1;

protected:
    // Only the drawn text is replaced, so picking a row still puts the name, not the description,
    // into the editable combo box. Items stored without a description (file not open as a table)
    // are drawn with their name.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString description = index.data(kDescriptionRole).toString();
        if (!description.isEmpty()) option->text = description;
    }
};

// The table a logical file stands for, by its shared cursor; 0 when it is not open.
int TableOf(TFileForm& files, const QString& logicalName) {
    // The logical file is found as a cursor, and that cursor is then matched by pointer against
    // table slots 1 to TableNo::Count. When FindFileTable gives nullptr, the loop never runs and 0
    // comes back.
    db::Cursor* cursor = FindFileTable(files, logicalName);
    for (int table = 1; cursor && table <= TableNo::Count; ++table)
        if (files.table(table) == cursor) return table;
    return 0;
}

}  // namespace

// Built once on first call and shared by every dialog. The order is the offered order and is not
// sorted: "Billing Code" follows "Client".
const QStringList& TFormText::DataFileNames() {
    static const QStringList names = {
        "Address",  "Address1", "Address2",   "Address3",  "Address4",  "Appointment",
        "Bill",     "Billing History", "Client", "Billing Code", "Detail", "Employee",
        "Employer1", "Employer2", "Exam",     "Facility",  "Fee",       "Guarantor1",
        "Guarantor2", "Image",  "Insurance",  "Insurance Label", "InsuranceID", "Patient",
        "Practice", "Primary",  "Recall",     "Referral",  "ReferralID", "School",
        "Secondary", "Task",    "Tertiary",   "UB92"};
    return names;
}

// files may be nullptr; FillFields then leaves the field list empty, so showEvent never starts the
// dialog in data mode.
TFormText::TFormText(TFileForm* files, QWidget* parent) : ResultDialog(parent), m_files(files) {
    setObjectName("FormText");
    setWindowTitle(kCaption);

    ComboBoxSection = NewSectionChoice(this);
    Memo1 = new QLineEdit(this);
    Memo1->setObjectName("Memo1");
    // About 40 average characters wide.
    Memo1->setMinimumWidth(Memo1->fontMetrics().averageCharWidth() * 40);
    CheckBoxData = new QCheckBox(QStringLiteral("&Data Field"), this);
    CheckBoxData->setObjectName("CheckBoxData");

    GroupBoxData = new QGroupBox(QStringLiteral("Data Field"), this);
    GroupBoxData->setObjectName("GroupBoxData");
    ComboBoxFile = new QComboBox(GroupBoxData);
    ComboBoxFile->setObjectName("ComboBoxFile");
    // Editable, so a file not in DataFileNames can be typed; the currentTextChanged connection
    // below then refills the field list on each keystroke.
    ComboBoxFile->setEditable(true);
    ComboBoxFile->addItems(DataFileNames());
    ComboBoxField = new QComboBox(GroupBoxData);
    ComboBoxField->setObjectName("ComboBoxField");
    ComboBoxField->setEditable(true);
    ComboBoxField->setMinimumContentsLength(12);
    // The combo box parents the delegate, so the delegate goes with it.
    ComboBoxField->setItemDelegate(new FieldDescriptionDelegate(ComboBoxField));
    auto* dataGrid = new QGridLayout(GroupBoxData);
    AddGridField(dataGrid, 0, 0, QStringLiteral("Data Fi&le"), ComboBoxFile);
    AddGridField(dataGrid, 1, 0, QStringLiteral("Field &Name"), ComboBoxField);

    EditLeft = NewInchEdit(this, "EditLeft");
    EditTop = NewInchEdit(this, "EditTop");
    EditWidth = NewInchEdit(this, "EditWidth");
    ComboBoxAlign = new QComboBox(this);
    ComboBoxAlign->setObjectName("ComboBoxAlign");
    ComboBoxAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    QGroupBox* position = NewPositionGroup(this, {{QStringLiteral("L&eft"), EditLeft},
                                                  {QStringLiteral("&Top"), EditTop},
                                                  {QStringLiteral("&Width"), EditWidth},
                                                  {QStringLiteral("&Align"), ComboBoxAlign}});

    auto* fontGroup = new QGroupBox(QStringLiteral("Font"), this);
    // The font edits are read-only because the font changes only through SpeedButtonFontClick,
    // which keeps Font and these edits in step.
    auto readOnly = [fontGroup](const char* name) {
        auto* e = new QLineEdit(fontGroup);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    EditFontName = readOnly("EditFontName");
    EditFontSize = readOnly("EditFontSize");
    EditFontSize->setMaximumWidth(EditFontSize->fontMetrics().averageCharWidth() * 6);
    EditFontStyle = readOnly("EditFontStyle");
    ComboBoxColor = NewColorChoice(fontGroup, "ComboBoxColor");
    SpeedButtonFont = new QToolButton(fontGroup);
    SpeedButtonFont->setObjectName("SpeedButtonFont");
    SpeedButtonFont->setText(QStringLiteral("&Font..."));
    SpeedButtonFont->setToolTip(QStringLiteral("Select Font [F5]"));
    auto* fontGrid = new QGridLayout(fontGroup);
    AddGridField(fontGrid, 0, 0, QStringLiteral("Na&me"), EditFontName);
    AddGridField(fontGrid, 0, 1, QStringLiteral("Si&ze"), EditFontSize);
    AddGridField(fontGrid, 1, 0, QStringLiteral("St&yle"), EditFontStyle);
    AddGridField(fontGrid, 1, 1, QStringLiteral("C&olor"), ComboBoxColor);
    fontGrid->addWidget(SpeedButtonFont, 2, 3, Qt::AlignRight);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Button1");
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("Button2");
    // OK goes to Button1Click rather than accept(), because a bad value must leave the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormText::Button1Click);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { closeWith(3); });

    auto* top = new QGridLayout;
    AddGridField(top, 0, 0, QStringLiteral("&Section"), ComboBoxSection);
    AddGridField(top, 1, 0, QStringLiteral("Te&xt"), Memo1);
    // The label that AddGridField placed at row 1, column 0 is named so that CheckBoxDataClick can
    // find it and hide it together with Memo1.
    top->itemAtPosition(1, 0)->widget()->setObjectName("LabelText");
    top->addWidget(CheckBoxData, 2, 1);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBoxData);
    layout->addWidget(position);
    layout->addWidget(fontGroup);
    layout->addWidget(buttons);

    connect(CheckBoxData, &QCheckBox::toggled, this, &TFormText::CheckBoxDataClick);
    // Any change of file text refills the list with nothing selected, so the held Field is not
    // kept once the user picks another file.
    connect(ComboBoxFile, &QComboBox::currentTextChanged, this, [this] { FillFields(QString()); });
    connect(SpeedButtonFont, &QToolButton::clicked, this, &TFormText::SpeedButtonFontClick);
    // F5 in the font edits chooses the font, as the button's hint says.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), fontGroup, this, &TFormText::SpeedButtonFontClick);
    // F5 works only while focus is inside the font group, so F5 in the other edits is left alone.
    f5->setContext(Qt::WidgetWithChildrenShortcut);

    SetTabChain({ComboBoxSection, Memo1, CheckBoxData, ComboBoxFile, ComboBoxField, EditLeft, EditTop,
                 EditWidth, ComboBoxAlign, EditFontName, EditFontSize, EditFontStyle, ComboBoxColor,
                 SpeedButtonFont});
}

// File is set before the field list is filled because setting it can fire currentTextChanged,
// which refills the list with no selection. The explicit FillFields call after it then selects the
// held field.
void TFormText::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // Normalised the same way Button1Click stores Field, so " name " becomes "NAME".
    const QString field = Field.trimmed().toUpper();
    ComboBoxFile->setCurrentText(File);
    FillFields(field);
    // Data mode needs both a non-empty File and at least one field listed for it. For example,
    // File "Patient" with no file form gives 0 fields, so the dialog starts in text mode.
    const bool data = ComboBoxField->count() > 0 && !File.isEmpty();
    CheckBoxData->setChecked(data);
    // Called directly because setChecked emits toggled only on a change, and the visibility must
    // be set even when the box is already in the right state.
    CheckBoxDataClick();
    if (!data) {
        // Blanking the file text also refills the field list empty, so switching to data mode
        // later starts from nothing.
        ComboBoxFile->setCurrentText(QString());
        ComboBoxField->setCurrentText(QString());
    }
    showFont();
}

bool TFormText::dataMode() const {
    return CheckBoxData->isChecked();
}

void TFormText::CheckBoxDataClick() {
    GroupBoxData->setVisible(CheckBoxData->isChecked());
    Memo1->setVisible(!CheckBoxData->isChecked());
    // The text label is hidden or shown with Memo1; if no "LabelText" child exists, only the edits
    // change.
    if (QWidget* label = findChild<QLabel*>("LabelText")) label->setVisible(Memo1->isVisible());
}

// The list is cleared first, so with no file form the list stays empty. The i-th listed name is
// paired with the dictionary's i-th description for that table, so the names are taken to follow
// the table's field order.
void TFormText::FillFields(const QString& selected) {
    ComboBoxField->clear();
    if (!m_files) return;
    const QString file = ComboBoxFile->currentText();
    const FieldListEntries entries = FillFieldList(*m_files, file, selected);
    const int table = TableOf(*m_files, file);
    for (int i = 0; i < entries.names.size(); ++i) {
        ComboBoxField->addItem(entries.names[i]);
        if (table > 0)
            ComboBoxField->setItemData(i, FieldDictionary().description(table, i),
                                       FieldDescriptionDelegate::kDescriptionRole);
    }
    // On the editable combo box this sets the edit text even when no item matches, and an empty
    // selected leaves it blank.
    ComboBoxField->setCurrentText(selected);
}

void TFormText::showFont() {
    EditFontName->setText(Font.Name);
    EditFontSize->setText(QString::number(Font.Size));
    // The style flags are shown as words joined by commas.
    EditFontStyle->setText(FontStyleWords(Font.Style, QStringLiteral(",")));
    SetColorChoice(ComboBoxColor, ColorFromWinValue(Font.Color));
}

void TFormText::SpeedButtonFontClick() {
    // The chooser opens on the held font; a cancelled chooser gives no value and leaves Font
    // untouched.
    const std::optional<QFont> chosen =
        DefinitionFontChooser()(this, MakeReportFont(Font.Name, Font.Size, Font.Style));
    if (!chosen) return;
    Font.Name = KeptFontFamily(Font.Name, chosen->family());
    // QFont reports -1 for a font sized in pixels; the floor keeps the stored size at 1 or more.
    Font.Size = std::max(1, chosen->pointSize());
    // Only the bold, italic and underline flags are carried over; anything else the chooser sets
    // is dropped.
    Font.Style = (chosen->bold() ? kFontBold : 0) | (chosen->italic() ? kFontItalic : 0) |
                 (chosen->underline() ? kFontUnderline : 0);
    showFont();
}

void TFormText::Button1Click() {
    // Nothing is stored unless all three inch edits hold valid values.
    if (!InchesTyped({EditLeft, EditTop, EditWidth})) return;
    if (!dataMode()) {
        // Text in brackets stays the terms of a data item; anything else is a literal, which
        // cannot hold what would end it.
        const QString text = Memo1->text();
        // Example: the text [A "b"] is bracketed, so "A b" (the inside with quotes removed) is
        // checked. The plain text A "b" is checked whole.
        const bool terms = text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
        const QString problem = terms ? LiteralTextProblem(text.mid(1, text.size() - 2).remove('"'))
                                      : LiteralTextProblem(text);
        if (!problem.isEmpty()) {
            Messages::error(problem);
            Memo1->setFocus();
            return;
        }
    } else {
        // File and Field change only in data mode; in text mode they keep their held values.
        File = ComboBoxFile->currentText().trimmed();
        Field = ComboBoxField->currentText().trimmed().toUpper();
    }
    const QColor color = ColorChoice(ComboBoxColor);
    // Packed with red in the low byte, then green, then blue: QColor(255, 128, 0) gives 255 +
    // 128*256 = 33023.
    Font.Color = color.red() | (color.green() << 8) | (color.blue() << 16);
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
