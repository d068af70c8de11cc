/*
 * Stores a window's help context as a dynamic property and resolves it by walking up a control's
 * parent widgets to the first one that carries it, falling back to 0. The help buttons show a
 * context through ShowHelp; the window variant resolves it at each press.
 */
#include "core/ui/kit/help_context.h"

#include <QPushButton>
#include <QVariant>

#include "core/shell/help.h"

namespace tolvenix::ui {

namespace {

constexpr char kProperty[] = "tolvenixHelpContext";

}  // namespace

void SetHelpContext(QWidget* window, int context) {
    window->setProperty(kProperty, context);
}

int HelpContextOf(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant context = w->property(kProperty);
        // An unset property gives an invalid QVariant, so a context explicitly set to 0 still
        // stops the walk.
        if (context.isValid()) return context.toInt();
    }
    return 0;
}

QPushButton* NewHelpButton(QWidget* parent, int context) {
    auto* button = new QPushButton(QStringLiteral("&Help"), parent);
    button->setAutoDefault(false);
    button->setEnabled(HelpAvailable());
    QObject::connect(button, &QPushButton::clicked, button, [context] { ShowHelp(context); });
    return button;
}

QPushButton* NewWindowHelpButton(QWidget* parent) {
    QPushButton* button = NewHelpButton(parent, 0);
    // Drops the fixed-context connection NewHelpButton made, so only the lookup below runs on a
    // click.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked, button, [button] { ShowHelp(HelpContextOf(button)); });
    return button;
}

}  // namespace tolvenix::ui
