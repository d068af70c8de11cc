#pragma once

#include <QDialog>
#include <QUrl>

#include "core/shell/help.h"

class QTextBrowser;

namespace tolvenix::ui {

inline const QString kHelpCaption = QStringLiteral("Tolvenix Help");

// Where the page of a help context lies: the page shipped for that number, the contents page
// (0) for a number without one.
QUrl HelpPageUrl(int context);

// The help window: an HTML page per help context number, shipped with the program, with its
// links, Back and Contents. One window, kept and brought to the front for each request; it
// does not block the window it was asked from.
class THelpWindow : public QDialog, public HelpPresenter {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent = nullptr);

    void showHelp(int context) override;
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

}  // namespace tolvenix::ui
