/*
 * Maps help context numbers to HTML pages in the program's Qt resources and shows them in one
 * non-modal dialog. showHelp loads the page and brings the window forward. Back steps through the
 * browser's history and is enabled only while that history has an earlier page.
 */
#include "core/ui/shell/help_window.h"

#include "core/ui/kit/row_button.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tolvenix::ui {

QUrl HelpPageUrl(int context) {
    const QString page = QStringLiteral(":/help/%1.html").arg(context);
    // For context 12, ":/help/12.html" gives "qrc:/help/12.html" when that resource exists;
    // otherwise the URL falls back to "qrc:/help/0.html".
    return QUrl(QStringLiteral("qrc") + (QFile::exists(page) ? page : QStringLiteral(":/help/0.html")));
}

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kHelpCaption);
    setModal(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    auto* contents = new QPushButton(QStringLiteral("C&ontents"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* close = NewRowButton(RowButton::Close, this);
    // Starts disabled; the backwardAvailable connection below enables it once a second page has
    // been visited.
    back->setEnabled(false);
    for (QPushButton* b : {contents, back, close}) b->setAutoDefault(false);
    connect(contents, &QPushButton::clicked, this, [this] { m_browser->setSource(HelpPageUrl(0)); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    resize(640, 520);
}

void THelpWindow::showHelp(int context) {
    m_browser->setSource(HelpPageUrl(context));
    show();
    raise();
    activateWindow();
}

}  // namespace tolvenix::ui
