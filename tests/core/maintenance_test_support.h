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

#include "core/data/data_dictionary.h"
#include "core/data/file_form_tables.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_work_files.h"
#include "qt_printing.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::testing {

// A practice in a temporary folder opened through a real data module (its shared cursors,
// default orders and filters; `withRules` installs the rules on post as the program does).
class TestPractice : public FileFormTables {
public:
    explicit TestPractice(QString prefix = QStringLiteral("DATA"), bool withRules = false)
        : FileFormTables(m_module), m_prefix(std::move(prefix)) {
        EXPECT_TRUE(m_dir.isValid());
        for (int n = 1; n <= TableNo::Count; ++n) {
            m_module.setTableFile(n, dir() + TableFileName(m_prefix, n));
        }
        if (withRules) m_module.InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
    }
    ~TestPractice() override { closeAll(); }

    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return dir() + name; }
    TFileForm& module() { return m_module; }

    void createAll() {
        for (int t = 1; t <= TableNo::Count; ++t) {
            const db::Status s = createTableAndIndexes(t);
            ASSERT_TRUE(s.ok()) << t << " " << s.message();
        }
    }
    void openAll() {
        for (int t = 1; t <= TableNo::Count; ++t) {
            if (!open(t, {}).ok()) ADD_FAILURE() << t;
        }
    }
    void closeAll() { m_module.closeAll(); }

    // Replaces table n's file with one of the given (older) layout.
    void createOldLayout(int table, const std::string& fieldList) {
        close(table);
        (void)WorkFiles::DeleteSet(WorkFiles::BaseOf(tableFile(table)));
        auto fields = db::parseFieldList(fieldList);
        ASSERT_TRUE(fields.ok()) << fields.status().message();
        ASSERT_TRUE(db::createTable(tableFile(table).toStdString(), *fields).ok());
        // The tag the shared component opens on, as the old index had it.
        const std::string index = TableInfo(table)->sharedIndex;
        auto t = db::Table::open(tableFile(table).toStdString(), db::AccessMode::Exclusive);
        ASSERT_TRUE(t.ok());
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            if (tag.name == index) {
                ASSERT_TRUE((*t)->addIndexTag(tag.name, tag.key, false).ok());
            }
        }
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

private:
    QTemporaryDir m_dir;
    TFileForm m_module;
    QString m_prefix;
};

// Cuts the old data of a run after its header at the copy's first progress, when the first
// rows are already read: rows past the cut can no longer be read.
struct CuttingProgress : MaintenanceProgress {
    QString oldData;
    bool cut = false;
    void pump() override {
        if (cut || !QFile::exists(oldData)) return;
        cut = true;
        EXPECT_TRUE(QFile(oldData).resize(4096));
    }
};

inline QString dbfDate(int y, int m, int d) {
    char out[9] = {};
    db::julianToDbf(db::julianDay(y, m, d), out);
    return QString::fromLatin1(out, 8);
}

// Every table.
inline TableTicks allTicked() {
    TableTicks ticks;
    ticks.fill(true);
    return ticks;
}

// Only the one table ticked.
inline TableTicks only(int table) {
    TableTicks ticks{};
    ticks[size_t(table - 1)] = true;
    return ticks;
}

}  // namespace tolvenix::testing
