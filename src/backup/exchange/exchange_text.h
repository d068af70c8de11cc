#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tolvenix {

// Export and import files, and conversion maps, are text in Windows-1252, the code page of the
// practice's tables, so a value goes out and comes back byte for byte. A file read that begins
// with the UTF-8 byte-order mark is UTF-8 (as other programs save it).
QByteArray EncodeExchangeText(const QString& text);
QString DecodeExchangeText(const QByteArray& bytes);

// Whether the bytes can be a text file: no control characters but tabs, line ends, form feeds
// and the end-of-file mark.
bool IsText(const QByteArray& bytes);

// The lines of a text, each without its line end (CR LF, LF or a lone CR); a line end at the
// very end closes the last line rather than starting an empty one.
QStringList TextLines(const QByteArray& bytes);
// The lines of a text file; nothing when the file cannot be read or is no text.
std::optional<QStringList> ReadTextLines(const QString& path);

// A value of an import file quoted in a message: whole when it is short, else its first few
// dozen characters and its length, so that a refusal never carries an over-long value whole.
QString QuotedImportValue(const QString& value);

// A file name as the user typed it: a name without a folder lies in the data folder, which every
// workstation shares; a full path stays as it is.
QString ExchangeFilePath(const QString& typedName);

}  // namespace tolvenix
