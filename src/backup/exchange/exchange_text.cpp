#include "backup/exchange/exchange_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data/paths.h"
#include "tolvenix/db/codepage.h"

namespace tolvenix {

namespace {

const db::CodePage& windows1252() {
    static const db::CodePage page(0x03);
    return page;
}

}  // namespace

QByteArray EncodeExchangeText(const QString& text) {
    return QByteArray::fromStdString(windows1252().fromUtf8(text.toStdString()));
}

QString DecodeExchangeText(const QByteArray& bytes) {
    return QString::fromStdString(windows1252().toUtf8(bytes.toStdString()));
}

std::optional<QStringList> ReadTextLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = DecodeExchangeText(file.readAll());
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(from, at - from);
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
        from = at + 1;
    }
    if (from < text.size()) lines << text.mid(from);
    return lines;
}

QString ExchangeFilePath(const QString& typedName) {
    const QString name = typedName.trimmed();
    return QFileInfo(name).isAbsolute() ? name : QDir(DataDir()).filePath(name);
}

}  // namespace tolvenix
