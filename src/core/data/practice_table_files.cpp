#include "core/data/practice_table_files.h"

#include <QDir>
#include <QFileInfo>
#include <set>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

db::FileSystem& fs() {
    return db::FileSystem::posix();
}

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The path without its last three characters (the extension).
QString baseOf(const QString& path) {
    const QFileInfo info(path);
    return info.path() + '/' + info.completeBaseName();
}

QString indexFileOf(const QString& dbfPath) {
    return ExistingFileCase(baseOf(dbfPath) + ".cdx");
}

// The names of the dictionary's tags that the table's index lacks; empty when the table cannot
// be opened (the opening's repair road deals with a damaged file).
std::set<std::string> missingTags(const QString& path, int number, db::FileSystem& files) {
    std::set<std::string> missing;
    auto table = db::Table::open(local(path), db::AccessMode::Shared, files);
    if (!table) return missing;
    std::set<std::string> present;
    for (const auto& tag : (*table)->indexTags()) present.insert(tag.name);
    for (const DictTagDef& tag : EffectiveTableTags(number))
        if (!present.count(tag.name)) missing.insert(tag.name);
    return missing;
}

// Adds the tags of table n in creation order (a later tag of a name replaces the earlier one),
// or only those named in `only` when it is given. `index`: Ignore when the index file is absent
// and the header may still claim one.
db::Status addTags(const QString& path, int number, const std::set<std::string>* only,
                   db::FileSystem& files, db::IndexOpen index = db::IndexOpen::Structural) {
    if (TableTags(number).empty()) return {};
    auto table = db::Table::open(local(path), db::AccessMode::Exclusive, files, index);
    if (!table) return table.status();
    std::vector<db::IndexTagInfo> tags;
    for (const DictTagDef& tag : TableTags(number)) {
        if (only && !only->count(tag.name)) continue;
        tags.push_back({tag.name, tag.key, "", tag.descending});
    }
    return (*table)->addIndexTags(tags);
}

// The first failure; the files not removed stay.
db::Status deleteIndexFiles(const QString& path, db::FileSystem& files) {
    for (const char* extension : {".mdx", ".cdx"}) {
        const QString index = ExistingFileCase(baseOf(path) + extension);
        if (!QFileInfo::exists(index)) continue;
        if (db::Status s = files.remove(local(index)); !s) return s;
    }
    return {};
}

}  // namespace

QString ExistingFileCase(const QString& path) {
    const QFileInfo info(path);
    return QFile::decodeName(
        db::resolvePathCase(fs(), local(info.path()), local(info.fileName())).c_str());
}

QString DataFilePath(const QString& file) {
    if (QDir::isAbsolutePath(file)) return file;
    return DataDir() + file;
}

db::Status CreateTableFromDictionary(const QString& file, int table, db::FileSystem& files) {
    auto fields = db::parseFieldList(TableFieldList(table).toStdString());
    if (!fields) return fields.status();
    return db::createTable(local(DataFilePath(file)), *fields, files);
}

db::Status CreateTableAndIndexes(const QString& file, int table, db::FileSystem& files) {
    const QString path = ExistingFileCase(DataFilePath(file));
    if (QFileInfo::exists(path)) {
        if (table == TableNo::Firm) return {};
        if (QFileInfo::exists(indexFileOf(path))) {
            // An index that lacks some tags gets them; while another program holds the table
            // the mending waits for a later opening.
            const std::set<std::string> missing = missingTags(path, table, files);
            if (missing.empty()) return {};
            db::Status s = addTags(path, table, &missing, files);
            return s.kind() == db::ErrorKind::InUse ? db::Status() : s;
        }
        // A table without tags must lose a stale mark to open. The others keep theirs while
        // the tags are built: a rebuild of the index killed on the way puts the old index back
        // under a header that still claims it.
        if (TableTags(table).empty()) return DropProductionIndex(path, files);
        if (db::Status s = deleteIndexFiles(path, files); !s) return s;
        return addTags(path, table, nullptr, files, db::IndexOpen::Ignore);
    } else if (db::Status s = CreateTableFromDictionary(path, table, files); !s) {
        return s;
    }
    return addTags(path, table, nullptr, files);
}

db::Status DropProductionIndex(const QString& file, db::FileSystem& files) {
    const QString path = ExistingFileCase(DataFilePath(file));
    if (db::Status s = db::writeTableFlags(local(path), 0, files); !s) return s;
    return deleteIndexFiles(path, files);
}

db::Status DeleteTableFiles(const QString& base) {
    return db::deleteTableFiles(local(DataFilePath(base)));
}

db::Status RenameTableFiles(const QString& oldBase, const QString& newBase) {
    return db::renameTableFiles(local(DataFilePath(oldBase)), local(DataFilePath(newBase)));
}

}  // namespace tolvenix
