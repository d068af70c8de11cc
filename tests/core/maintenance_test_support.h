#pragma once

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>

#include "core/data_dictionary.h"
#include "core/maintenance_tables.h"
#include "core/maintenance_work_files.h"
#include "qt_printing.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::testing {

// A practice in a temporary folder with the shared components of its 26 tables, opened the way
// the data module opens them (default filter; `installRules` adds rules on post).
class TestPractice : public PracticeTables {
public:
    explicit TestPractice(QString prefix = QStringLiteral("DATA")) : m_prefix(std::move(prefix)) {
        EXPECT_TRUE(m_dir.isValid());
    }
    ~TestPractice() override { closeAll(); }

    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return dir() + name; }

    QString tableFile(int table) const override {
        return dir() + TableFileName(m_prefix, table);
    }
    db::Cursor* cursor(int table) override { return m_cursors[size_t(table)].get(); }
    db::Status open(int table, const SharedOpen& how) override {
        close(table);
        auto c = db::Cursor::open(tableFile(table).toStdString(), how.mode,
                                  db::FileSystem::posix(),
                                  how.ignoreIndex ? db::IndexOpen::Ignore : db::IndexOpen::Structural);
        if (!c.ok()) return c.status();
        if (how.defaultOrder) {
            const PracticeTableInfo* info = TableInfo(table);
            if (*info->sharedIndex) (void)(*c)->setIndex(info->sharedIndex);
            if (*info->sharedFilter) (void)(*c)->setFilter(info->sharedFilter);
        }
        if (installRules) installRules(table, **c);
        m_cursors[size_t(table)] = std::move(*c);
        return {};
    }
    void close(int table) override { m_cursors[size_t(table)].reset(); }
    db::Status createTableAndIndexes(int table) override {
        const std::string path = tableFile(table).toStdString();
        if (!QFile::exists(tableFile(table))) {
            auto fields = db::parseFieldList(TableFieldList(table).toStdString());
            if (!fields.ok()) return fields.status();
            if (db::Status s = db::createTable(path, *fields); !s) return s;
        }
        auto t = db::Table::open(path, db::AccessMode::Exclusive);
        if (!t.ok()) {
            t = db::Table::open(path, db::AccessMode::Exclusive, db::FileSystem::posix(),
                                db::IndexOpen::Ignore);
            if (!t.ok()) return t.status();
            if (db::Status s = (*t)->deleteIndexFile(); !s) return s;
        }
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            bool present = false;
            for (const auto& info : (*t)->indexTags()) present |= info.name == tag.name;
            if (present) continue;
            // The engine refuses the dictionary's one tag name with a hyphen (Tasks).
            if (db::Status s = (*t)->addIndexTag(tag.name, tag.key, tag.descending);
                !s && s.kind() != db::ErrorKind::Invalid) {
                return s;
            }
        }
        return {};
    }
    db::Status dropProductionIndex(int table) override {
        auto t = db::Table::open(tableFile(table).toStdString(), db::AccessMode::Exclusive,
                                 db::FileSystem::posix(), db::IndexOpen::Ignore);
        if (t.ok()) return (*t)->deleteIndexFile();
        // A table too damaged to open loses its index file all the same.
        (void)db::writeTableFlags(tableFile(table).toStdString(), 0);
        QFile::remove(WorkFiles::BaseOf(tableFile(table)) + ".cdx");
        return {};
    }

    void createAll() {
        for (int t = 1; t <= TableNo::Count; ++t) {
            const db::Status s = createTableAndIndexes(t);
            ASSERT_TRUE(s.ok()) << t << " " << s.message();
        }
    }
    void openAll() {
        for (int t = 1; t <= TableNo::Count; ++t) ASSERT_TRUE(open(t, {}).ok()) << t;
    }
    void closeAll() {
        for (auto& c : m_cursors) c.reset();
    }

    // Replaces table n's file with one of the given (older) layout.
    void createOldLayout(int table, const std::string& fieldList) {
        close(table);
        (void)WorkFiles::DeleteSet(WorkFiles::BaseOf(tableFile(table)));
        auto fields = db::parseFieldList(fieldList);
        ASSERT_TRUE(fields.ok()) << fields.status().message();
        ASSERT_TRUE(db::createTable(tableFile(table).toStdString(), *fields).ok());
    }

    // Appends one row to table n through a cursor of its own, setting fields from text.
    void addRow(int table, const QMap<QString, QString>& values,
                const std::function<void(db::Cursor&)>& more = {}) {
        auto c = db::Cursor::open(tableFile(table).toStdString(), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok()) << c.status().message();
        ASSERT_TRUE((*c)->append().ok());
        for (auto it = values.begin(); it != values.end(); ++it) {
            ASSERT_TRUE((*c)->setString(it.key().toStdString(), it.value().toStdString()).ok())
                << it.key().toStdString();
        }
        if (more) more(**c);
        ASSERT_TRUE((*c)->post().ok());
    }

    // Every row of table n (visible ones, physical order) as field -> text.
    QList<QMap<QString, QString>> rows(int table) {
        QList<QMap<QString, QString>> out;
        auto c = db::Cursor::open(tableFile(table).toStdString(), db::AccessMode::ReadOnly);
        EXPECT_TRUE(c.ok()) << c.status().message();
        if (!c.ok()) return out;
        for (db::Status s = (*c)->first(); s.ok() && !(*c)->eof(); s = (*c)->next()) {
            QMap<QString, QString> row;
            for (int f = 0; f < (*c)->fieldCount(); ++f) {
                row[QString::fromStdString((*c)->fieldDef(f).name)] =
                    QString::fromStdString((*c)->asString(f)).trimmed();
            }
            out << row;
        }
        return out;
    }

    // Name -> SHA-1 of every file in the folder.
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files)) {
            QFile f(path(name));
            if (f.open(QIODevice::ReadOnly)) {
                files[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
            }
        }
        return files;
    }

    std::function<void(int table, db::Cursor&)> installRules;

private:
    QTemporaryDir m_dir;
    QString m_prefix;
    std::array<std::unique_ptr<db::Cursor>, TableNo::Count + 1> m_cursors;
};

inline QString dbfDate(int y, int m, int d) {
    char out[9] = {};
    db::julianToDbf(db::julianDay(y, m, d), out);
    return QString::fromLatin1(out, 8);
}

}  // namespace tolvenix::testing
