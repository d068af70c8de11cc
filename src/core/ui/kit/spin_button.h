#pragma once

#include <QWidget>

class QToolButton;

namespace tolvenix::ui {

// The small up-and-down button pair beside an edit (a date edit steps a day, the date picker a
// month or a year); each half repeats while held.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);

    // What the halves do, for screen readers ("Up" and "Down" until set).
    void setAccessibleNames(const QString& up, const QString& down);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upClick();
    void downClick();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace tolvenix::ui
