#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix::archive {

// Whether a file name matches a mask, ignoring letter case, over the whole name: "?" is any one
// character, "#" any one digit, "*" any run of characters (none included).
bool nameMatchesMask(const QString& name, const QString& mask);

// Whether a name that matches the mask has the very letters the mask spells out (the letter
// case of the characters "?", "#" and "*" stand for is free).
bool spelledAsMask(const QString& name, const QString& mask);

// Whether a stored path (either separator) matches a restore mask: the names match, and a mask
// with a folder part names the path's folder.
bool pathMatchesMask(const QString& path, const QString& mask);

// The folder part of a mask (without its trailing separator) and its name part.
QString maskFolder(const QString& mask);
QString maskName(const QString& mask);

// The masks of one practice's files: the prefix, two digits and each extension the tables use
// (table, memo and index files). With a folder, each mask is in it.
QStringList PracticeMasks(const QString& prefix, const QString& folder = {});

}  // namespace tolvenix::archive
