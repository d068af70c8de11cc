#pragma once

#include <QWidget>

class QLabel;

namespace tolvenix::ui {

// The splash window shown while the practice opens.
class TLogoForm : public QWidget {
    Q_OBJECT

public:
    explicit TLogoForm(QWidget* parent = nullptr);

    // Shows the window centred on the screen and paints it before the slow opening starts.
    void showNow();
    QLabel* picture() const { return m_picture; }

private:
    QLabel* m_picture = nullptr;
};

}  // namespace tolvenix::ui
