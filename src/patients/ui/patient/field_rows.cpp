/*
 * FieldRows adds controls bound to fields of its data source to a grid. Most get a right-aligned
 * caption buddied to them in the given column, with the control in the next column. Each control
 * is named from its kind and field, so other code can find it by name. Edits, codes, dates and
 * phones bind through LineEditLink, combos through ComboBoxLink and checks through CheckBoxLink.
 * DateEditWithButtons wraps a date edit with a spin button and a picker, whose changes are
 * reported like typed edits.
 */
#include "patients/ui/patient/field_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/text/edit_masks.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/links/check_box_link.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/line_edit_link.h"
#include "core/ui/kit/phone_edit.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {

// For example, "CP_PREV" gives "DBEditCP_PREV"; edit, code, date and phone all use this name.
QString ControlName(const QString& field) {
    return QStringLiteral("DBEdit") + field;
}

QLabel* FieldRows::caption(int row, int column, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, m_page);
    // Making the control the buddy gives the caption's & mnemonic to the control.
    SetLabelBuddy(label, buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(label, row, column);
    return label;
}

QLineEdit* FieldRows::edit(int row, int column, const QString& text, const QString& field,
                           const QString& editMask, int span) {
    auto* edit = new QLineEdit(m_page);
    edit->setObjectName(ControlName(field));
    // An empty mask leaves the edit unmasked; any other is converted to a Qt input mask.
    if (!editMask.isEmpty()) edit->setInputMask(inputMaskFromEditMask(editMask));
    new LineEditLink(edit, m_source, field);
    caption(row, column, text, edit);
    // The edit starts in the column after the caption and spans `span` columns.
    m_grid->addWidget(edit, row, column + 1, 1, span);
    return edit;
}

QLineEdit* FieldRows::code(int row, int column, const QString& text, const QString& field,
                           QToolButton** listButton) {
    auto* box = new QWidget(m_page);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(ControlName(field));
    // Codes take at most ten characters, shown in upper case.
    edit->setInputMask(inputMaskFromEditMask(QStringLiteral(">aaaaaaaaaa;1; ")));
    // The width fits ten 'W' characters of the edit's font plus 12 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10 + 12);
    new LineEditLink(edit, m_source, field);
    layout->addWidget(edit);
    // When the caller passes nullptr, no list button is made.
    if (listButton) {
        auto* button = new QToolButton(box);
        button->setObjectName(QStringLiteral("SpeedButton") + field);
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QStringLiteral("List [F5]"));
        // For example, the caption "&Doctor:" gives the name "Doctor list": the text before ':'
        // with the & removed.
        button->setAccessibleName(text.section(QLatin1Char(':'), 0, 0).remove(QLatin1Char('&')) +
                                  QStringLiteral(" list"));
        layout->addWidget(button);
        *listButton = button;
    }
    // The stretch keeps the edit and its button at the left of the cell.
    layout->addStretch(1);
    caption(row, column, text, edit);
    m_grid->addWidget(box, row, column + 1);
    return edit;
}

QWidget* DateEditWithButtons(DateEdit* edit, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    edit->setParent(box);
    auto* spin = new SpinButton(box);
    auto* pick = new QToolButton(box);
    pick->setText(QStringLiteral("..."));
    pick->setFocusPolicy(Qt::NoFocus);
    pick->setToolTip(QStringLiteral("Select Date [F5]"));
    pick->setAccessibleName(edit->accessibleName() + QStringLiteral(" date picker"));
    // Programmatic changes don't emit textEdited, so it is emitted here to make listeners treat
    // button changes as typed ones.
    const auto changed = [edit] { emit edit->textEdited(edit->text()); };
    QObject::connect(spin, &SpinButton::upClick, edit, [edit, changed] {
        DateEditNextDay(edit);
        changed();
    });
    QObject::connect(spin, &SpinButton::downClick, edit, [edit, changed] {
        DateEditPrevDay(edit);
        changed();
    });
    QObject::connect(pick, &QToolButton::clicked, edit, [edit, changed] {
        edit->setFocus();
        QString text = dateEditText(edit);
        // A cancelled picker leaves the edit's text unchanged and reports nothing.
        if (!SelectDate(text)) return;
        setDateEditText(edit, text);
        changed();
    });
    layout->addWidget(edit);
    layout->addWidget(spin);
    layout->addWidget(pick);
    layout->addStretch(1);
    return box;
}

DateEdit* FieldRows::date(int row, int column, const QString& text, const QString& field,
                          bool withButtons) {
    auto* edit = new DateEdit(m_page);
    edit->setObjectName(ControlName(field));
    // The width fits ten '0' characters plus 16 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 16);
    new LineEditLink(edit, m_source, field);
    caption(row, column, text, edit);
    // With buttons, the edit is moved into the returned box; without them, the bare edit is
    // left-aligned in the cell.
    if (withButtons)
        m_grid->addWidget(DateEditWithButtons(edit, m_page), row, column + 1);
    else
        m_grid->addWidget(edit, row, column + 1, Qt::AlignLeft);
    return edit;
}

QLineEdit* FieldRows::phone(int row, int column, const QString& text, const QString& field) {
    auto* edit = new PhoneEdit(m_page);
    edit->setObjectName(ControlName(field));
    // The width fits thirteen '0' characters plus 16 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13 + 16);
    new LineEditLink(edit, m_source, field);
    caption(row, column, text, edit);
    m_grid->addWidget(edit, row, column + 1, Qt::AlignLeft);
    return edit;
}

QComboBox* FieldRows::combo(int row, int column, const QString& text, const QString& field,
                            const QList<QPair<QString, QString>>& items) {
    auto* box = new QComboBox(m_page);
    box->setObjectName(QStringLiteral("DBComboBox") + field);
    // Each pair's first value is kept as the item data and its second as the shown text, so {"T",
    // "Yes"} shows "Yes" and stands for "T".
    for (const auto& [value, shown] : items) box->addItem(shown, value);
    new ComboBoxLink(box, m_source, field);
    caption(row, column, text, box);
    m_grid->addWidget(box, row, column + 1);
    return box;
}

QCheckBox* FieldRows::check(int row, int column, const QString& text, const QString& field) {
    auto* box = new QCheckBox(text, m_page);
    box->setObjectName(QStringLiteral("DBCheckBox") + field);
    new CheckBoxLink(box, m_source, field);
    // A check box carries its own text, so it has no caption and spans both columns of the pair.
    m_grid->addWidget(box, row, column, 1, 2);
    return box;
}

}  // namespace tolvenix::ui
