#pragma once

#include <QObject>
#include <functional>

#include "core/enter_key_rule.h"

class QWidget;

namespace tolvenix::ui {

// Sees every event of the application before its widget does: records the last activity, turns
// F1 into the help contents and, while TrapEnter is on, lets Enter and the arrows walk the
// controls.
class AppMessageHook : public QObject {
    Q_OBJECT

public:
    AppMessageHook(std::function<void()> onActivity, std::function<void()> onHelp,
                   QObject* parent = nullptr);

    // How the Enter-as-Tab rule sees a control.
    static ControlKind classify(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onActivity;
    std::function<void()> m_onHelp;
};

}  // namespace tolvenix::ui
