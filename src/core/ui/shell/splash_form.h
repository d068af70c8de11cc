#pragma once

#include <QWidget>

namespace tolvenix::ui {

// The splash window shown while the practice opens.
class TLogoForm : public QWidget {
    Q_OBJECT

public:
    explicit TLogoForm(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it before the slow opening starts.
    void showNow();
};

}  // namespace tolvenix::ui
