/*
 * Keeps a button's row role as an int dynamic property, which NewRowButton and SetRowButton write
 * and RowButtonOf reads back. A button that has no such property but sits in a QDialogButtonBox
 * gets its role from the box.
 */
#include "core/ui/kit/row_button.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVariant>

namespace tolvenix::ui {
namespace {

constexpr char kRoleProperty[] = "tolvenixRowButton";

QString usualCaption(RowButton role) {
    switch (role) {
        case RowButton::Ok: return QStringLiteral("&OK");
        case RowButton::Cancel: return QStringLiteral("&Cancel");
        case RowButton::Close: return QStringLiteral("&Close");
    }
    // Reached only for a value outside the three roles; NewRowButton then gives the button an
    // empty caption.
    return {};
}

}  // namespace

QPushButton* NewRowButton(RowButton role, QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption.isEmpty() ? usualCaption(role) : caption, parent);
    SetRowButton(button, role);
    return button;
}

void SetRowButton(QAbstractButton* button, RowButton role) {
    button->setProperty(kRoleProperty, int(role));
}

std::optional<RowButton> RowButtonOf(const QAbstractButton* button) {
    if (!button) return std::nullopt;
    // A role set on the button wins over any role its button box would give it.
    if (const QVariant kept = button->property(kRoleProperty); kept.isValid())
        return RowButton(kept.toInt());
    // buttonRole takes a non-const pointer, hence the const_cast; the button is only looked up.
    // Box roles other than reject and accept, such as help, give nothing.
    if (auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget())) {
        auto* own = const_cast<QAbstractButton*>(button);
        if (box->buttonRole(own) == QDialogButtonBox::RejectRole) return RowButton::Cancel;
        if (box->buttonRole(own) == QDialogButtonBox::AcceptRole) return RowButton::Ok;
    }
    return std::nullopt;
}

}  // namespace tolvenix::ui
