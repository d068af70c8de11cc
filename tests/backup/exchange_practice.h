#pragma once

// A practice for the export and import tests: the tables as the data module's shared cursors
// (with their rules on post), the data folder pointed at a temporary folder of its own for the
// import files and conversion maps, and scripted messages.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "backup/exchange/import_file.h"
#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"

namespace tolvenix::test {

inline PracticeFiles MakeExchangeFiles() {
    return PracticeFiles({TableNo::Employee, TableNo::Patient, TableNo::FeeSchedule,
                          TableNo::FeeDetail, TableNo::Code, TableNo::Invoice, TableNo::Tran,
                          TableNo::Contact, TableNo::Task});
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedData = DataDir();
        ASSERT_TRUE(m_folder.isValid());
        SetDataDir(m_folder.path());
    }
    void TearDown() override { SetDataDir(m_savedData); }

    // A file of the data folder, written as given (the tests spell out the line ends).
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(m_folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) {
        QFile file(QDir(m_folder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    db::Status import(int table, const QString& name) {
        ImportRequest request;
        request.table = table;
        request.importName = name;
        return ImportFile(m_practice.files, m_practice[table], request);
    }

    // A field of the row whose key field has the text, through a cursor of the test's own.
    std::string field(int table, const char* key, const std::string& value, const char* name) {
        return readField(m_practice.path(table), key, value, name);
    }
    int rows(int table) {
        auto c = db::Cursor::open(m_practice.path(table), db::AccessMode::ReadOnly);
        return c ? rowCount(**c) : -1;
    }

    QTemporaryDir m_folder;
    ScriptedMessages m_messages;
    PracticeFiles m_practice = MakeExchangeFiles();

private:
    QString m_savedData;
};

}  // namespace tolvenix::test
