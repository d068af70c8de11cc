/*
 * Builds the raw bytes of one outgoing mail. The header values are checked and encoded first, then
 * the body goes in as 7-bit or base64 text. When there are attachments, a multipart/mixed wrapper
 * holds the body and one base64 part per file. The helpers above handle the RFC 2047 words, the
 * quoted display name, 76-column base64 and the body's line ends. BuildMimeMessage assigns out
 * only once the whole message is built; every refusal returns before that.
 */
#include "platform/mail/mail_message.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tolvenix {

namespace {

const QByteArray kCrLf = "\r\n";

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != QLatin1Char('\t'))) return false;
    return true;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// An RFC 2047 encoded word (base64 of UTF-8) for text that is not plain ASCII, split so that
// no encoded word passes 75 characters.
QByteArray encodedWords(const QString& text) {
    // Plain ASCII text goes through unchanged and unquoted.
    if (isAscii(text)) return text.toLatin1();
    QByteArray result;
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Every encoded word after the first starts a folded line: CR LF, then a space.
        if (!result.isEmpty()) result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // 45 bytes of UTF-8 give 60 characters of base64; keep surrogate pairs together.
        const int width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Each word has 12 characters of markers plus at most 60 of base64, making 72. The chunk
        // is flushed before a character that would push it past 45 UTF-8 bytes; for example, 15
        // three-byte characters fill one word and the sixteenth starts the next.
        if ((chunk + text.mid(i, width)).toUtf8().size() > 45) flush();
        chunk += text.mid(i, width);
        i += width - 1;
    }
    flush();
    return result;
}

QByteArray displayName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    // Non-ASCII names go as encoded words without quotes. ASCII names are quoted, with backslashes
    // and quotes escaped.
    if (!isAscii(trimmed)) return encodedWords(trimmed) + ' ';
    QString quoted = trimmed;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("\""), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + "\" ";
}

QByteArray wrappedBase64(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // Lines of up to 76 characters, each ended with CR LF; empty input gives nothing.
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + kCrLf;
    return out;
}

// The body text with CR LF line ends, as UTF-8; plain 7-bit when every line is short ASCII.
void appendBody(const QString& body, QByteArray* out) {
    QString text = body;
    // CR LF and lone CR are first turned into LF, so every line end becomes exactly one CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray crlf = text.toUtf8().replace("\n", kCrLf);
    bool plain = isAscii(QString(text).remove(QLatin1Char('\n')));
    // Each line's length counts its CR, and any line over 900 bytes forces base64.
    for (const QByteArray& line : crlf.split('\n'))
        if (line.size() > 900) plain = false;
    *out += "Content-Type: text/plain; charset=UTF-8" + kCrLf;
    if (plain) {
        *out += "Content-Transfer-Encoding: 7bit" + kCrLf + kCrLf + crlf;
        // The body must end with a line break so that a following boundary starts on its own line.
        if (!crlf.endsWith(kCrLf)) *out += kCrLf;
    } else {
        *out += "Content-Transfer-Encoding: base64" + kCrLf + kCrLf + wrappedBase64(crlf);
    }
}

MailResult incomplete(const QString& why) {
    // These faults concern this message only, so the caller may go on with other messages on the
    // same connection.
    return {MailFault::HeaderIncomplete, why, true};
}

}  // namespace

bool IsSingleMailAddress(const QString& address) {
    // Accepts one local part of the listed characters, an @, and dot-separated labels of letters,
    // digits and hyphens. "a@b" passes; "A <a@b>", "a@b." and "a@b, c@d" do not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*$)"));
    return pattern.match(address).hasMatch();
}

MailResult BuildMimeMessage(const MailMessage& message, const QDateTime& date, QByteArray* out) {
    const QString from = message.fromAddress.trimmed();
    const QString to = message.toAddress.trimmed();
    // The untrimmed values are checked, so a line break anywhere, even at either end, refuses the
    // message.
    for (const QString* value : {&message.fromAddress, &message.fromName, &message.toAddress,
                                 &message.subject})
        if (hasLineBreak(*value)) return incomplete(QStringLiteral("line break in a header"));
    // A bad sender spoils every message of a run; a bad recipient only its own.
    if (!IsSingleMailAddress(from))
        return {MailFault::HeaderIncomplete, QStringLiteral("sender is not one address"), false};
    if (!IsSingleMailAddress(to))
        return incomplete(QStringLiteral("recipient is not one address"));

    QByteArray m;
    // Minutes east of UTC, written as a sign and hhmm. For example, -330 gives 330 / 60 * 100 +
    // 330 % 60 = 530, padded to "-0530".
    const int offset = date.offsetFromUtc() / 60;
    m += "Date: " +
         QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
         (offset < 0 ? '-' : '+') +
         QByteArray::number(qAbs(offset) / 60 * 100 + qAbs(offset) % 60).rightJustified(4, '0') +
         kCrLf;
    m += "From: " + displayName(message.fromName) + '<' + from.toLatin1() + '>' + kCrLf;
    m += "To: <" + to.toLatin1() + '>' + kCrLf;
    m += "Subject: " + encodedWords(message.subject) + kCrLf;
    // Made of the seconds since the epoch, a random number in base 36 and the sender's domain.
    m += "Message-ID: <" + QByteArray::number(date.toSecsSinceEpoch()) + '.' +
         QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '@' +
         from.section(QLatin1Char('@'), 1).toLatin1() + '>' + kCrLf;
    m += "X-Mailer: Tolvenix" + kCrLf;
    m += "MIME-Version: 1.0" + kCrLf;

    // Without attachments, the body's own content headers end the header block.
    if (message.attachments.isEmpty()) {
        appendBody(message.body, &m);
        *out = m;
        return {};
    }
    const QByteArray boundary =
        "=_tolvenix_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
    // A preamble for readers without MIME; the first boundary then opens the body part.
    m += "This is a multi-part message in MIME format." + kCrLf;
    m += "--" + boundary + kCrLf;
    appendBody(message.body, &m);
    for (const QString& path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {MailFault::TransmissionFailure,
                    QStringLiteral("cannot read attachment %1").arg(path), true};
        const QString name = QFileInfo(path).fileName();
        QString quoted = name;
        // Quotes and backslashes are dropped so the name cannot end the quoted value early.
        quoted.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
        const QByteArray encodedName =
            isAscii(quoted) ? '"' + quoted.toLatin1() + '"' : '"' + encodedWords(quoted) + '"';
        m += "--" + boundary + kCrLf;
        m += "Content-Type: application/octet-stream; name=" + encodedName + kCrLf;
        m += "Content-Transfer-Encoding: base64" + kCrLf;
        m += "Content-Disposition: attachment; filename=" + encodedName + kCrLf + kCrLf;
        m += wrappedBase64(file.readAll());
    }
    // The closing boundary, with two trailing hyphens, ends the multipart.
    m += "--" + boundary + "--" + kCrLf;
    *out = m;
    return {};
}

}  // namespace tolvenix
