#pragma once

#include <QMdiSubWindow>

namespace tolvenix::ui {

// A feature window inside the main window. A kept window only hides when closed (its data and
// state stay for the next use); a self-freeing one is deleted, which clears its factory entry.
class TChildForm : public QMdiSubWindow {
    Q_OBJECT

public:
    enum class Lifetime { Kept, FreedOnClose };

    explicit TChildForm(Lifetime lifetime, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tolvenix::ui
