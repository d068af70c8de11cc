#pragma once

#include <QObject>
#include <functional>

namespace tolvenix::ui {

// Sees every event of the application before its widget does: records the last activity, turns
// F1 into the help contents and, while TrapEnter is on, lets Enter and the arrows walk the
// controls.
class AppMessageHook : public QObject {
    Q_OBJECT

public:
    AppMessageHook(std::function<void()> onActivity, std::function<void()> onHelp,
                   QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onActivity;
    std::function<void()> m_onHelp;
};

}  // namespace tolvenix::ui
