#include "core/ui/shell/message_box_presenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tolvenix::ui {

bool StayOnTopWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return true;
    }
    return false;
}

namespace {

// The box wraps its text at blanks, and cuts a word wider than its usual width (a folder path)
// anywhere: it is made wide enough for the longest word, within the screen.
void keepWordsWhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // A minimum width also sets the line length, so the box is told one only for such a word.
    constexpr int kUsualLine = 400;
    if (widest + 2 <= kUsualLine) return;
    const QScreen* screen = box.screen();
    const int limit = screen ? screen->availableGeometry().width() * 4 / 5 : 1000;
    label->setMinimumWidth(std::min(widest + 2, limit));
}

}  // namespace

MessageAnswer MessageBoxPresenter::present(const Message& message) {
    QMessageBox::Icon icon = QMessageBox::Critical;
    switch (message.kind) {
        case MessageKind::Error: icon = QMessageBox::Critical; break;
        case MessageKind::Warning: icon = QMessageBox::Warning; break;
        case MessageKind::Information: icon = QMessageBox::Information; break;
        case MessageKind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (message.buttons) {
        case MessageButtons::Ok: buttons = QMessageBox::Ok; break;
        case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
        case MessageButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MessageButtons::RetryAbort: buttons = QMessageBox::Retry | QMessageBox::Abort; break;
    }
    QString title = message.title.isEmpty() ? QApplication::applicationName() : message.title;
    QMessageBox box(icon, title, message.text, buttons, QApplication::activeWindow());
    keepWordsWhole(box, message.text);
    // A window kept on top (the splash while the practice opens) must not hide the question:
    // the box stays on top as well, and comes later, so it lies above.
    if (StayOnTopWindowShown()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (box.exec()) {
        case QMessageBox::Ok:
        case QMessageBox::Retry: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel:
        case QMessageBox::Abort: return MessageAnswer::Cancel;
        // No button: the box was closed under a window that closed (its dialogs are rejected).
        default: return ClosedAnswer(message.buttons);
    }
}

}  // namespace tolvenix::ui
