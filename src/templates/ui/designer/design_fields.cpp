/*
 * Small factories and helpers the designer's item dialogs build their fields from. Inch edits show
 * three decimals and are read through the typed-number parser. Colour drop-downs list sixteen
 * named colours with swatches and map to and from QColor by name. Position groups lay their fields
 * out two to a row, each field in a label column and a field column of a grid.
 */
#include "templates/ui/designer/design_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/reports/colors.h"
#include "core/ui/kit/typed_number_edit.h"

namespace tolvenix::ui {

QLineEdit* NewInchEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(10);
    // The minimum width fits "00.0000" plus 12 pixels of padding, and the field may grow only 20
    // pixels beyond that.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.0000")) + 12);
    edit->setMaximumWidth(edit->minimumWidth() + 20);
    return edit;
}

void SetInches(QLineEdit* edit, double inches) {
    // For example, 1.5 shows as "1.500".
    edit->setText(QString::asprintf("%.3f", inches));
}

double Inches(const QLineEdit* edit) {
    // Only the parsed value is used, so callers check the edits with InchesTyped first.
    return ReadTypedNumber(edit->text(), TypedDecimals::Any).value;
}

// The check stops at the first edit that fails. Null entries let one call cover dialogs that lack
// some edits.
bool InchesTyped(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits)
        if (edit && !TypedNumberOf(edit, TypedDecimals::Any)) return false;
    return true;
}

QComboBox* NewColorChoice(QWidget* parent, const char* name) {
    static const QStringList kNames = {"Black", "Maroon", "Green", "Olive", "Navy", "Purple",
                                       "Teal",  "Gray",   "Silver", "Red",  "Lime", "Yellow",
                                       "Blue",  "Fuchsia", "Aqua",  "White"};
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    const int side = box->fontMetrics().height() - 2;
    for (const QString& n : kNames) {
        QPixmap sample(side, side);
        sample.fill(ColorFromName(n));
        box->addItem(QIcon(sample), n);
    }
    return box;
}

void SetColorChoice(QComboBox* box, const QColor& color) {
    // A colour whose name is not in the list gives findText -1, which clamps to the first entry,
    // "Black".
    box->setCurrentIndex(std::max(0, box->findText(ColorToName(color))));
}

QColor ColorChoice(const QComboBox* box) {
    return ColorFromName(box->currentText());
}

QComboBox* NewSectionChoice(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName("ComboBoxSection");
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

void SetSections(QComboBox* box, const QStringList& sections, const QString& current) {
    box->clear();
    box->addItems(sections);
    // A current section that is not in the list selects the first section.
    box->setCurrentIndex(std::max(0, int(sections.indexOf(current))));
}

// Column c uses grid columns 2c for the right-aligned label and 2c+1 for the field, so column 1
// uses columns 2 and 3. The label takes the field's parent, so that parent must be set first.
void AddGridField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(field, row, column * 2 + 1);
}

// Each widget tabs on to the next. A single widget changes nothing.
void SetTabChain(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QGroupBox* NewPositionGroup(QWidget* parent, const QList<QPair<QString, QWidget*>>& fields) {
    auto* group = new QGroupBox(QStringLiteral("Position"), parent);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < fields.size(); ++i) {
        // Fields are reparented into the group before AddGridField, so their labels are created in
        // the group too. Fields 0 and 1 fill row 0, fields 2 and 3 fill row 1.
        fields[i].second->setParent(group);
        AddGridField(grid, i / 2, i % 2, fields[i].first, fields[i].second);
    }
    return group;
}

// The four out-parameters receive the new edits, which end up owned by the group.
QGroupBox* NewBoxPositionGroup(QWidget* parent, QLineEdit*& left, QLineEdit*& top, QLineEdit*& width,
                               QLineEdit*& height) {
    left = NewInchEdit(parent, "EditLeft");
    top = NewInchEdit(parent, "EditTop");
    width = NewInchEdit(parent, "EditWidth");
    height = NewInchEdit(parent, "EditHeight");
    return NewPositionGroup(parent, {{QStringLiteral("&Left"), left},
                                     {QStringLiteral("&Top"), top},
                                     {QStringLiteral("&Width"), width},
                                     {QStringLiteral("&Height"), height}});
}

}  // namespace tolvenix::ui
