#pragma once

#include <QWidget>

class QToolButton;

namespace tolvenix::ui {

// "Components": the floating tool window of the designer's new-item tools. A click on the page
// while a button is down places a new item of its kind; the designer raises the button again.
class TFormPalette : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Components");

    explicit TFormPalette(QWidget* parent = nullptr);

    // The button that is down, nullptr when all are up.
    QToolButton* down() const;
    void raiseAll();

    QToolButton* SpeedButtonText;
    QToolButton* SpeedButtonBox;
    QToolButton* SpeedButtonImage;
};

}  // namespace tolvenix::ui
