/*
 * Moves exchange files between bytes and text: output is encoded to the tables' code page, and
 * input is decoded as UTF-8 after a byte-order mark, else from that code page. ReadTextLines
 * chains reading, the IsText check and TextLines; the rest resolves typed file names and shortens
 * values quoted in messages.
 */
#include "backup/exchange/exchange_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/data/paths.h"
#include "tolvenix/db/codepage.h"

namespace tolvenix {

namespace {

constexpr qsizetype kQuotedCharacters = 40;

const db::CodePage& windows1252() {
    static const db::CodePage page(0x03);
    return page;
}

}  // namespace

QByteArray EncodeExchangeText(const QString& text) {
    return QByteArray::fromStdString(windows1252().fromUtf8(text.toStdString()));
}

QString DecodeExchangeText(const QByteArray& bytes) {
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    // The mark is dropped so it never shows as a character at the start of the first line.
    if (bytes.startsWith(utf8Mark)) return QString::fromUtf8(bytes.mid(utf8Mark.size()));
    return QString::fromStdString(windows1252().toUtf8(bytes.toStdString()));
}

bool IsText(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A)
            return false;
    }
    return true;
}

QStringList TextLines(const QByteArray& bytes) {
    const QString text = DecodeExchangeText(bytes);
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(from, at - from);
        // A CR right before an LF is one line end, so "a\r\nb\rc" gives "a", "b" and "c".
        if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
        from = at + 1;
    }
    if (from < text.size()) lines << text.mid(from);
    return lines;
}

std::optional<QStringList> ReadTextLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!IsText(bytes)) return std::nullopt;
    return TextLines(bytes);
}

QString ExchangeFilePath(const QString& typedName) {
    const QString name = typedName.trimmed();
    return QFileInfo(name).isAbsolute() ? name : QDir(DataDir()).filePath(name);
}

QString QuotedImportValue(const QString& value) {
    if (value.size() <= kQuotedCharacters) return QLatin1Char('\'') + value + QLatin1Char('\'');
    qsizetype shown = kQuotedCharacters;
    // value.size() counts UTF-16 units: a 50-unit value whose 40th unit opens a surrogate pair
    // shows 39 units and "(50 characters)".
    if (value.at(shown - 1).isHighSurrogate()) --shown;  // never half a character
    return QStringLiteral("'%1...' (%2 characters)")
        .arg(value.left(shown), QString::number(value.size()));
}

}  // namespace tolvenix
