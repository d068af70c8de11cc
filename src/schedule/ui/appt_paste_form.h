#pragma once

#include <QWidget>
#include <functional>

namespace tolvenix::ui {

inline const QString kPasteCaption = QStringLiteral("Paste Appointment");

// The floating paste window (window 88): shown while the user picks the date and time for an
// appointment prepared in the patient window; its button pastes into the day view.
class TApptPasteForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int FormNumber = 88;

    // `paste` runs the day view's paste; `dayView` is placed against when visible.
    TApptPasteForm(std::function<void()> paste, QWidget* dayView, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_paste;
    QWidget* m_dayView;
};

}  // namespace tolvenix::ui
