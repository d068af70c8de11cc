#include "templates/ui/designer/form_palette.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvenix::ui {
namespace {

// A screen reader takes a plain widget for a pane inside another window, so the palette says it
// is a window of its own, named by its title.
QAccessibleInterface* paletteAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(TFormPalette::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

TFormPalette::TFormPalette(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    // Before the title: setting it already asks for the palette's accessible interface.
    [[maybe_unused]] static const bool announced =
        (QAccessible::installFactory(paletteAccessible), true);
    setObjectName("FormPalette");
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    auto tool = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(QString(text).remove(QLatin1Char('&')));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    SpeedButtonText = tool("SpeedButtonText", QStringLiteral("&Text and Data Fields"));
    SpeedButtonBox = tool("SpeedButtonBox", QStringLiteral("&Lines and Boxes"));
    SpeedButtonImage = tool("SpeedButtonImage", QStringLiteral("&Images"));
    // One of the group down at a time, and all may be up.
    for (QToolButton* b : {SpeedButtonText, SpeedButtonBox, SpeedButtonImage}) {
        connect(b, &QToolButton::toggled, this, [this, b](bool on) {
            if (!on) return;
            for (QToolButton* other : {SpeedButtonText, SpeedButtonBox, SpeedButtonImage})
                if (other != b) other->setChecked(false);
        });
    }
    auto* note = new QLabel(QStringLiteral("Right click on the form \nyou are designing for \nmore options."), this);
    note->setObjectName("LabelNote");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SpeedButtonText);
    layout->addWidget(SpeedButtonBox);
    layout->addWidget(SpeedButtonImage);
    layout->addWidget(note);
}

QToolButton* TFormPalette::down() const {
    for (QToolButton* b : {SpeedButtonText, SpeedButtonBox, SpeedButtonImage})
        if (b->isChecked()) return b;
    return nullptr;
}

void TFormPalette::raiseAll() {
    for (QToolButton* b : {SpeedButtonText, SpeedButtonBox, SpeedButtonImage}) b->setChecked(false);
}

}  // namespace tolvenix::ui
