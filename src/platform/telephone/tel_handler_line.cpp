/*
 * Places calls by opening a "tel:" link, and reports the line as open only when xdg-mime names a
 * default handler for that scheme.
 */
#include "platform/telephone/tel_handler_line.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tolvenix {

namespace {

bool desktopNamesHandler() {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("x-scheme-handler/tel")});
    // A query that runs past five seconds or exits with an error counts as no handler.
    if (!query.waitForFinished(5000) || query.exitCode() != 0) return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

std::function<bool()>& TelHandlerLine::handlerPresent() {
    // The check is held in a static so tests may assign another one; open() calls whatever it
    // holds.
    static std::function<bool()> present = desktopNamesHandler;
    return present;
}

bool TelHandlerLine::open() {
    return handlerPresent()();
}

bool TelHandlerLine::dial(const QString& number, bool /*translate: the handler reads digits*/) {
    if (number.isEmpty()) return false;
    return QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + number));
}

}  // namespace tolvenix
