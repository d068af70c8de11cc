/*
 * Opens the properties dialog of the first selected item and writes accepted values back.
 * Properties picks the text, box or picture dialog by the item's kind. Each copies the item, fills
 * the dialog's edits and section list from it and runs the dialog. Only when the dialog ends with
 * kAccept are the values taken back and the changed copy handed to the canvas as one undoable
 * Properties change. ShowPosition and TakePosition share the rule that an empty or zero Top means
 * the item follows the line.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/shell/messages.h"
#include "templates/designer/template_design.h"
#include "templates/ui/designer/design_canvas.h"
#include "templates/ui/designer/design_fields.h"
#include "templates/ui/designer/form_box.h"
#include "templates/ui/designer/form_designer.h"
#include "templates/ui/designer/form_image.h"
#include "templates/ui/designer/form_text.h"

namespace tolvenix::ui {
namespace {

// Left, Top (empty for an item that follows the line), Width and Height into the edits.
void ShowPosition(const DesignItem& item, QLineEdit* left, QLineEdit* top, QLineEdit* width,
                  QLineEdit* height) {
    SetInches(left, item.x);
    // A following item shows an empty Top, so its stored y is not offered for editing.
    if (item.defaultTop) top->clear();
    else SetInches(top, item.y);
    SetInches(width, item.width);
    // Text items pass no Height edit; their height comes from the font.
    if (height) SetInches(height, item.height);
}

// A Top of 0 (or none) makes the item follow the line where it is shown.
void TakePosition(DesignItem& item, const QLineEdit* left, const QLineEdit* top, const QLineEdit* width,
                  const QLineEdit* height) {
    item.x = Inches(left);
    const double y = Inches(top);
    // Anything under half a thousandth of an inch counts as 0, and a fixed item switching to
    // follow keeps its y in flowTop. A Top of 1.25 makes the item fixed at 1.25.
    if (std::abs(y) < 0.0005) {
        if (!item.defaultTop) item.flowTop = item.y;
        item.defaultTop = true;
        item.y = 0;
    } else {
        item.defaultTop = false;
        item.y = y;
    }
    item.width = Inches(width);
    if (height) item.height = Inches(height);
}

}  // namespace

void TFormDesigner::Properties() {
    const std::vector<int> ids = m_canvas->selectedIds();
    if (ids.empty()) {
        Messages::error(kNoItemSelectedMessage);
        return;
    }
    switch (m_design->item(ids.front())->kind) {
    case DesignItem::Text:
        textProperties(ids.front());
        break;
    case DesignItem::Box:
        boxProperties(ids.front());
        break;
    case DesignItem::Image:
        imageProperties(ids.front());
        break;
    }
}

void TFormDesigner::textProperties(int id) {
    DesignItem item = *m_design->item(id);
    TFormText dialog(&m_files, this);
    if (!item.literal) {
        // A single field FILE:FIELD opens as a data field; longer terms stay text in brackets.
        const int colon = int(item.text.indexOf(QLatin1Char(':')));
        const QString field = item.text.mid(colon + 1).trimmed().toUpper();
        // For CUSTOMER:NAME the colon is at 8 and NAME has 4 characters, so the dialog opens on
        // that file and field. No colon, a colon first or a field over 10 characters leaves File
        // and Field unset.
        if (colon > 0 && field.size() <= 10) {
            dialog.File = item.text.left(colon).trimmed();
            dialog.Field = field;
        }
    }
    // Non-literal text is shown in brackets, the form that the OK branch below turns back into a
    // non-literal term.
    dialog.Memo1->setText(item.literal ? item.text : QLatin1Char('[') + item.text + QLatin1Char(']'));
    SetSections(dialog.ComboBoxSection, m_design->sectionNames(), m_design->sectionNames().value(item.section));
    ShowPosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, nullptr);
    dialog.ComboBoxAlign->setCurrentIndex(item.align);
    dialog.Font = m_design->font(item.font);
    dialog.exec();
    if (dialog.ResultCode() != ResultDialog::kAccept) return;

    TakePosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, nullptr);
    item.align = dialog.ComboBoxAlign->currentIndex();
    // No section chosen gives index -1, which is held at 0.
    item.section = std::max(0, dialog.ComboBoxSection->currentIndex());
    const QString typed = dialog.Memo1->text();
    // A chosen data field wins. Otherwise, text wrapped in brackets becomes a term without them,
    // and anything else stays literal.
    if (dialog.dataMode()) {
        item.literal = false;
        item.text = dialog.File + QLatin1Char(':') + dialog.Field;
    } else if (typed.startsWith(QLatin1Char('[')) && typed.endsWith(QLatin1Char(']'))) {
        item.literal = false;
        item.text = typed.mid(1, typed.size() - 2);
    } else {
        item.literal = true;
        item.text = typed;
    }
    item.font = m_design->fontNumber(dialog.Font);
    // Height follows the font in inches, the same rule as for a newly placed text.
    item.height = dialog.Font.Size / 72.0;
    m_canvas->changeItem(id, item, QStringLiteral("Properties"));
}

void TFormDesigner::boxProperties(int id) {
    DesignItem item = *m_design->item(id);
    TFormBox dialog(this);
    ShowPosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, dialog.EditHeight);
    SetSections(dialog.ComboBoxSection, m_design->sectionNames(), m_design->sectionNames().value(item.section));
    // The pen's sign carries the style and its size the width: a pen of -3 shows width 3 with
    // Dashed set.
    dialog.EditLineWidth->setText(QString::number(std::abs(item.pen)));
    dialog.PrintColor = item.printColor;
    dialog.PreviewColor = item.penColor;
    dialog.Dashed = item.pen < 0;
    dialog.exec();
    if (dialog.ResultCode() != ResultDialog::kAccept) return;

    TakePosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, dialog.EditHeight);
    item.section = std::max(0, dialog.ComboBoxSection->currentIndex());
    item.printColor = dialog.PrintColor;
    item.penColor = dialog.PreviewColor;
    // Width comes from the dialog and the sign from Dashed, so width 2 and dashed is stored as -2.
    const int width = std::abs(dialog.lineWidth());
    item.pen = dialog.Dashed ? -width : width;
    m_canvas->changeItem(id, item, QStringLiteral("Properties"));
}

void TFormDesigner::imageProperties(int id) {
    DesignItem item = *m_design->item(id);
    TFormImage dialog(this);
    ShowPosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, dialog.EditHeight);
    SetSections(dialog.ComboBoxSection, m_design->sectionNames(), m_design->sectionNames().value(item.section));
    // The dialog reads this when shown, to draw the preview.
    dialog.ImageFile = item.imageFile;
    dialog.exec();
    if (dialog.ResultCode() != ResultDialog::kAccept) return;

    TakePosition(item, dialog.EditLeft, dialog.EditTop, dialog.EditWidth, dialog.EditHeight);
    item.section = std::max(0, dialog.ComboBoxSection->currentIndex());
    item.imageFile = dialog.ImageFile;
    m_canvas->changeItem(id, item, QStringLiteral("Properties"));
}

}  // namespace tolvenix::ui
