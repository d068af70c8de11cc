#include "backup/archive/practice_units.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "backup/archive/ubackpro.h"
#include "core/data/data_dictionary.h"
#include "tolvenix/db/file_shape.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::archive {

namespace {

constexpr uint8_t kStructuralIndexFlag = 0x01;

// The table number of a practice's file name ("DEMO04.dbf" of prefix DEMO gives 4); 0 when the
// name is not the prefix and two digits before its extension.
int tableNumberOf(const QString& name, const QString& prefix) {
    const QString base = QFileInfo(name).completeBaseName();
    if (prefix.isEmpty() || base.size() != prefix.size() + 2 ||
        !base.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(base).right(2);
    if (!digits[0].isDigit() || !digits[1].isDigit() || digits[0].unicode() > 127 ||
        digits[1].unicode() > 127)
        return 0;
    return digits.toInt();
}

QString typeText(const db::FieldDef& field) {
    QString text = QString(QChar(char(field.type)));
    if (field.isMemo()) return text;
    text += QStringLiteral(" %1").arg(field.length);
    if (field.decimals > 0) text += QStringLiteral(",%1").arg(field.decimals);
    return text;
}

bool sameKind(const db::FieldDef& have, const db::FieldDef& want) {
    // A memo pointer's width is the file format's matter, not the field's.
    if (want.isMemo()) return have.isMemo();
    const auto numeric = [](db::FieldType t) {
        return t == db::FieldType::Numeric || t == db::FieldType::Float;
    };
    const bool type = have.type == want.type || (numeric(have.type) && numeric(want.type));
    return type && have.length == want.length && have.decimals == want.decimals;
}

// What is wrong with the table's fields for table n; empty when they are the dictionary's.
QString fieldsRefusal(const std::vector<db::FieldDef>& have, int table, const QString& file) {
    auto wanted = db::parseFieldList(TableFieldList(table).toStdString());
    if (!wanted) return QString::fromStdString(wanted.status().message());
    const QString lead =
        QStringLiteral("Not restored: this is not the table the practice keeps in %1 (").arg(file);
    for (const db::FieldDef& want : *wanted) {
        const auto it = std::find_if(have.begin(), have.end(), [&](const db::FieldDef& f) {
            return QString::fromStdString(f.name).compare(QString::fromStdString(want.name),
                                                          Qt::CaseInsensitive) == 0;
        });
        const QString name = QString::fromStdString(want.name);
        if (it == have.end()) return lead + QStringLiteral("it has no field %1)").arg(name);
        if (!sameKind(*it, want)) {
            return lead + QStringLiteral("its field %1 is %2 where %3 belongs)")
                              .arg(name, typeText(*it), typeText(want));
        }
    }
    if (have.size() != wanted->size()) {
        for (const db::FieldDef& f : have) {
            const bool known = std::any_of(wanted->begin(), wanted->end(), [&](const auto& w) {
                return QString::fromStdString(f.name).compare(QString::fromStdString(w.name),
                                                              Qt::CaseInsensitive) == 0;
            });
            if (!known) {
                return lead + QStringLiteral("it has a field %1 that does not belong there)")
                                  .arg(QString::fromStdString(f.name));
            }
        }
        return lead + QStringLiteral("it holds a field twice)");
    }
    return {};
}

db::Status removeIfThere(db::FileSystem& fs, const std::string& path) {
    return fs.exists(path) ? fs.remove(path) : db::Status();
}

// Builds the dictionary's tags of table n over the staged table's rows, beside it under the
// staged name; gives the index file, empty when the table has no tags (its index flag is
// cleared then). The table is opened as an opening opens it, so what an opening refuses (a
// header count that disagrees with the rows) is refused here. Nothing is synced: the caller
// hands the table and index to the syncing threads.
db::Result<std::string> buildIndex(db::FileSystem& fs, const StagedRestoreFile& table, int number,
                                   uint8_t flags) {
    const std::string dbf = LocalPath(table.temp);
    const std::string base = db::replacementBase(LocalPath(table.target));
    const std::string index = base + ".cdx";
    std::vector<db::IndexTagInfo> tags;
    for (const DictTagDef& tag : TableTags(number))
        tags.push_back({tag.name, tag.key, "", tag.descending});
    db::Status s = removeIfThere(fs, index);
    if (s && (flags & kStructuralIndexFlag))
        s = db::writeTableFlags(dbf, uint8_t(flags & ~kStructuralIndexFlag), fs);
    if (s) {
        auto opened = db::Table::open(dbf, db::AccessMode::Exclusive, fs);
        s = !opened ? opened.status() : tags.empty() ? db::Status() : (*opened)->addIndexTags(tags);
    }
    if (s) s = removeIfThere(fs, base + ".tjl");
    if (s) return tags.empty() ? std::string() : index;
    // A half-built index goes with the rest of the restore's files, which the failure `s`
    // (the answer) gives up as a whole.
    (void)removeIfThere(fs, index);
    (void)removeIfThere(fs, base + ".tjl");
    return s;
}

// Whether the staged table opens as an opening would open it (for a table kept with its own
// dBase index).
db::Status opens(db::FileSystem& fs, const StagedRestoreFile& table) {
    auto opened = db::Table::open(LocalPath(table.temp), db::AccessMode::Exclusive, fs,
                                  db::IndexOpen::Ignore);
    db::Status s = opened.status();
    opened = db::Status();
    if (s) s = removeIfThere(fs, db::replacementBase(LocalPath(table.target)) + ".tjl");
    return s;
}

struct Unit {
    int table = 0;
    std::map<QString, const StagedRestoreFile*> files;  // by lower-case extension
};

void settleUnit(db::FileSystem& fs, const Unit& unit, PracticeUnits* out) {
    const auto file = [&](const QString& ext) -> const StagedRestoreFile* {
        const auto it = unit.files.find(ext);
        return it == unit.files.end() ? nullptr : it->second;
    };
    const StagedRestoreFile* table = file(QStringLiteral("dbf"));
    const QFileInfo any(unit.files.begin()->second->target);
    const QString baseName = any.completeBaseName();
    if (!table) {
        for (const auto& [ext, staged] : unit.files) {
            out->refused[staged->target] =
                QStringLiteral("Not restored: the backup holds no table %1 for this file")
                    .arg(baseName + QStringLiteral(".dbf"));
        }
        return;
    }
    const auto refuse = [&](const QString& why) { out->refused[table->target] = why; };
    // An engine's message about the unit's files, in the backup's terms.
    const auto inBackup = [&](const db::Status& s) {
        QString message = QString::fromStdString(s.message());
        for (const auto& [ext, staged] : unit.files) message = InBackupTerms(message, *staged);
        return message;
    };
    const auto refusal = [&](const db::Status& s) { return inBackup(s) + kNothingRestored; };
    auto shape = db::readTableShape(fs, LocalPath(table->temp));
    if (!shape) return refuse(refusal(shape.status()));
    const QString wrongKind =
        fieldsRefusal(shape->fields, unit.table, QFileInfo(table->target).fileName());
    if (!wrongKind.isEmpty()) return refuse(wrongKind);
    const QString memoExt = QString::fromStdString(shape->memoExtension);
    const StagedRestoreFile* memo = memoExt.isEmpty() ? nullptr : file(memoExt);
    if (!memoExt.isEmpty() && !memo) {
        return refuse(QStringLiteral("Not restored: the table has memo fields and the backup "
                                     "holds no memo file %1 for it")
                          .arg(baseName + QLatin1Char('.') + memoExt));
    }
    if (memo) {
        const db::Status agree =
            db::checkMemoAgreement(fs, LocalPath(table->temp), LocalPath(memo->temp));
        if (!agree && agree.kind() == db::ErrorKind::Corrupt) {
            return refuse(QStringLiteral("The copies of %1 and %2 in the backup do not belong "
                                         "together: %3")
                              .arg(table->name, memo->name,
                                   QString::fromStdString(agree.message())) +
                          kNothingRestored);
        }
        if (!agree) return refuse(refusal(agree));
    }
    const StagedRestoreFile* archivedIndex = file(QStringLiteral("cdx"));
    if (file(QStringLiteral("mdx")) && !archivedIndex) {
        if (const db::Status s = opens(fs, *table); !s) refuse(refusal(s));
        return;
    }
    out->written.push_back(*table);
    auto built = buildIndex(fs, *table, unit.table, shape->tableFlags);
    if (!built) {
        if (built.status().kind() == db::ErrorKind::Corrupt) return refuse(refusal(built.status()));
        return refuse(QStringLiteral("No index could be built from the rows of the copy of %1 in "
                                     "the backup (%2)")
                          .arg(table->name, inBackup(built.status())) +
                      kNothingRestored);
    }
    // The index in the folder belongs to the rows being replaced.
    const std::string targetBase = LocalPath(any.path() + QLatin1Char('/') + baseName);
    std::string target = db::findTableFile(fs, targetBase, "cdx");
    if (built->empty()) {
        if (!target.empty()) out->removals.push_back(target);
        return;
    }
    if (target.empty()) target = targetBase + ".cdx";
    out->built.push_back({QFile::decodeName(built->c_str()), QFile::decodeName(target.c_str()),
                          archivedIndex ? archivedIndex->name : QString()});
    out->written.push_back(out->built.back());
}

}  // namespace

QString InBackupTerms(QString message, const StagedRestoreFile& file) {
    if (file.temp.isEmpty()) return message;
    // The engine's words for a file it found damaged, each followed by the file's path.
    static const char* const kinds[] = {"Table ", "File ", "Memo file ", "Index file "};
    static const char* const states[] = {" is damaged", " cannot be used"};
    for (const char* kind : kinds) {
        for (const char* state : states) {
            const QString opening = QLatin1String(kind) + file.temp + QLatin1String(state);
            if (message.startsWith(opening)) {
                return QStringLiteral("The copy of %1 in the backup is damaged").arg(file.name) +
                       message.mid(opening.size());
            }
        }
    }
    // The engine's words for a file it could not make or write, each followed by the file's
    // path: the practice folder is at fault there (full, or failing), not the backup.
    static const char* const writes[] = {"Cannot write ", "Cannot sync ", "Cannot truncate ",
                                         "Cannot open "};
    const QString restored =
        QStringLiteral("the restored %1 in the practice folder").arg(file.name);
    for (const char* verb : writes)
        message.replace(QLatin1String(verb) + file.temp, QLatin1String(verb) + restored);
    const QString copy = QStringLiteral("the copy of %1 in the backup").arg(file.name);
    message.replace(file.temp, copy);
    return message.replace(QFileInfo(file.temp).fileName(), copy);
}

QString PracticeTargetRefusal(const QString& name, const QString& prefix, bool* stops) {
    *stops = false;
    if (db::isEngineFileName(name.toStdString())) {
        *stops = true;
        return QStringLiteral("Refused: the table engine keeps this name for its own work files");
    }
    if (prefix.isEmpty()) return {};
    const int table = tableNumberOf(name, prefix);
    if (table < 1 || table > TableNo::Count) {
        return QStringLiteral("Not restored: the practice has no table %1")
            .arg(QFileInfo(name).completeBaseName());
    }
    return {};
}

PracticeUnits SettlePracticeUnits(db::FileSystem& fs, const QString& prefix,
                                  const std::vector<StagedRestoreFile>& staged) {
    std::map<QString, Unit> units;  // by lower-case folder and base name
    for (const StagedRestoreFile& file : staged) {
        const QFileInfo info(file.target);
        const int table = tableNumberOf(info.fileName(), prefix);
        if (table < 1 || table > TableNo::Count) continue;
        Unit& unit = units[(info.path() + QLatin1Char('/') + info.completeBaseName()).toLower()];
        unit.table = table;
        unit.files[info.suffix().toLower()] = &file;
    }
    PracticeUnits out;
    for (const auto& [key, unit] : units) settleUnit(fs, unit, &out);
    return out;
}

}  // namespace tolvenix::archive
