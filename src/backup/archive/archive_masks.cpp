/*
 * Matches file names and stored paths against masks in which "?" is any one character, "#" one
 * digit and "*" any run. The name test walks mask and name together and branches at each star. The
 * path test applies it to the name parts, then compares folder parts once separators, trailing
 * separators and letter case are evened out. PracticeMasks builds such masks for one practice's
 * table files.
 */
#include "backup/archive/archive_masks.h"

namespace tolvenix::archive {

namespace {

bool matchFrom(const QString& name, qsizetype n, const QString& mask, qsizetype m,
               Qt::CaseSensitivity cs) {
    while (m < mask.size()) {
        const QChar c = mask[m];
        if (c == QLatin1Char('*')) {
            // The star tries every rest of the name, the empty one included: "a*c" against "abbc"
            // fails at k=1 and 2 and matches at k=3.
            for (qsizetype k = n; k <= name.size(); ++k) {
                if (matchFrom(name, k, mask, m + 1, cs)) return true;
            }
            return false;
        }
        if (n >= name.size()) return false;
        const QChar have = name[n];
        // Only ASCII digits count for "#".
        const bool same = c == QLatin1Char('?') || (c == QLatin1Char('#') && have.isDigit() &&
                                                    have.unicode() < 128) ||
                          (cs == Qt::CaseSensitive ? have == c : have.toLower() == c.toLower());
        if (!same) return false;
        ++n;
        ++m;
    }
    // The whole name must be used up, so "ab" does not match mask "a".
    return n == name.size();
}

qsizetype lastSeparator(const QString& path) {
    // Gives -1 when the path has neither separator, so maskName returns the whole path.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString normalFolder(QString folder) {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder.toLower();
}

}  // namespace

bool nameMatchesMask(const QString& name, const QString& mask) {
    return matchFrom(name, 0, mask, 0, Qt::CaseInsensitive);
}

bool spelledAsMask(const QString& name, const QString& mask) {
    return matchFrom(name, 0, mask, 0, Qt::CaseSensitive);
}

QString maskFolder(const QString& mask) {
    const qsizetype cut = lastSeparator(mask);
    return cut < 0 ? QString() : mask.left(cut);
}

QString maskName(const QString& mask) { return mask.mid(lastSeparator(mask) + 1); }

bool pathMatchesMask(const QString& path, const QString& mask) {
    if (!nameMatchesMask(maskName(path), maskName(mask))) return false;
    // A mask without a folder part matches in any folder.
    if (lastSeparator(mask) < 0) return true;
    return normalFolder(maskFolder(path)) == normalFolder(maskFolder(mask));
}

QStringList PracticeMasks(const QString& prefix, const QString& folder) {
    QStringList masks;
    const QString lead = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    for (const char* extension : {".dbf", ".dbt", ".mdx", ".fpt", ".cdx"}) {
        masks << lead + prefix + QStringLiteral("##") + QLatin1String(extension);
    }
    return masks;
}

}  // namespace tolvenix::archive
