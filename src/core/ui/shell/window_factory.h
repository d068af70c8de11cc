#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

namespace tolvenix::ui {

// Makes the numbered windows on first use and keeps them: the one way to open a numbered window.
// A window that frees itself when closed clears its entry, so the next request makes a new one.
class WindowFactory : public QObject {
    Q_OBJECT

public:
    using Creator = std::function<QWidget*()>;

    explicit WindowFactory(QWidget* iconSource);

    // Gives a number its window class; numbers without one create nothing.
    void setCreator(int number, Creator creator);
    bool hasWindow(int number) const;

    // Makes sure window `number` exists and returns it (nullptr when the number has no window
    // yet, or while that very window is still being made by an outer call).
    QWidget* EnsureForm(int number);

    // The window of a number (the global that holds it), nullptr when it does not exist.
    QWidget* form(int number) const;

    bool FormCreated(int number) const;

private:
    QWidget* CreateFormByNumber(int number);
    static bool inRange(int number) { return number >= 1 && number <= 100; }

    QWidget* m_iconSource;
    std::array<Creator, 101> m_creators;
    std::array<QPointer<QWidget>, 101> m_forms;
    std::array<bool, 101> m_created{};  // FormCreated: all False when the main window is made
    std::array<bool, 101> m_creating{};
    std::array<bool, 101> m_freesItself{};
};

}  // namespace tolvenix::ui
