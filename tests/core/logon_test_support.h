#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "cdx_pages.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/security/logon_data.h"
#include "core/security/rights_admin.h"
#include "core/security/session.h"
#include "core/shell/program_end.h"
#include "db/db_test_util.h"
#include "test_app.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {

// A practice in a temporary folder with the tables the logon reads: Firm (one row), Employee
// and Task, created from the data dictionary; Employee with its EMPLOYEE tag unless `indexed`
// is off.
class LogonPractice {
public:
    explicit LogonPractice(bool indexed = true) {
        EnsureTestApplication();
        ResetProgramEnd();
        ClearLogon();
        for (int table : {TableNo::Firm, TableNo::Employee, TableNo::Task})
            create(table, indexed && table == TableNo::Employee);
        auto firm = open(TableNo::Firm);
        EXPECT_TRUE(firm->append().ok());
        EXPECT_TRUE(firm->setString("NAME", "Smile Dental").ok());
        EXPECT_TRUE(firm->post().ok());
    }
    ~LogonPractice() {
        ResetProgramEnd();
        ClearLogon();
    }

    std::string path(int table) const {
        return m_dir.path(TableFileName("DATA", table).toStdString());
    }
    LogonData::TableFile tableFile() const {
        return [this](int table) { return QString::fromStdString(path(table)); };
    }
    LogonData data() const { return LogonData(tableFile()); }

    // A data module bound to these files with the practice and employee tables open.
    std::unique_ptr<TFileForm> fileForm() const {
        auto files = std::make_unique<TFileForm>();
        files->InstallRules = nullptr;
        for (int table : {TableNo::Firm, TableNo::Employee, TableNo::Task})
            files->setTableFile(table, QString::fromStdString(path(table)));
        EXPECT_TRUE(files->openTable(TableNo::Firm).ok());
        EXPECT_TRUE(files->openTable(TableNo::Employee).ok());
        return files;
    }

    std::unique_ptr<db::Cursor> open(int table) const {
        auto cursor = db::Cursor::open(path(table), db::AccessMode::Shared);
        EXPECT_TRUE(cursor.ok()) << cursor.status().message();
        return cursor.ok() ? std::move(*cursor) : nullptr;
    }

    // Firm.OPTIONS with password security on or off at position 57, the rest as given.
    void setOptions(const QString& options) {
        auto firm = open(TableNo::Firm);
        ASSERT_TRUE(firm->edit().ok());
        ASSERT_TRUE(firm->setString("OPTIONS", options.toStdString()).ok());
        ASSERT_TRUE(firm->post().ok());
    }
    void setSecurity(bool on) { setOptions(QString(56, QLatin1Char(' ')) + (on ? "X" : " ")); }
    QString options() const {
        return QString::fromStdString(open(TableNo::Firm)->asString("OPTIONS"));
    }

    // Appends an employee; `fill` may set more fields.
    void addEmployee(const QString& code, const QString& admin,
                     const std::function<void(db::Cursor&)>& fill = {}) {
        auto employees = open(TableNo::Employee);
        ASSERT_TRUE(employees->append().ok());
        ASSERT_TRUE(employees->setString("EMPLOYEE", code.toStdString()).ok());
        ASSERT_TRUE(employees->setString("FIRSTNAME", "Ann").ok());
        ASSERT_TRUE(employees->setString("LASTNAME", code.toStdString()).ok());
        ASSERT_TRUE(employees->setString("ADMIN", admin.toStdString()).ok());
        if (fill) fill(*employees);
        ASSERT_TRUE(employees->post().ok());
    }
    // Appends an employee behind enough others that the EMPLOYEE tag has leaves below its root,
    // then overwrites the leaf that holds it: its row cannot be found through the tag.
    void addEmployeeOnDamagedPage(const QString& code, const QString& admin) {
        for (int i = 0; i < 150; ++i)
            addEmployee(QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0')), admin);
        addEmployee(code, admin);
        const uint32_t recno = employeeRow(code)->recordNumber();
        DamageLeafHolding(path(TableNo::Employee), "EMPLOYEE", recno);
    }

    // ADMIN of a code with the given rights, password and default provider.
    static QString admin(std::initializer_list<int> rights, const QString& code = {},
                         const QString& password = {}, const QString& provider = {}) {
        EmployeeAdmin admin;
        for (int right : rights) admin.setRight(right, true);
        if (!password.isEmpty()) admin.setPassword(code, password);
        admin.setDefaultProvider(provider);
        return admin.text();
    }

    // The cursor on an employee's row (nullptr when there is none).
    std::unique_ptr<db::Cursor> employeeRow(const QString& code) const {
        auto employees = open(TableNo::Employee);
        for (db::Status s = employees->first(); s && !employees->eof(); s = employees->next()) {
            if (QString::fromStdString(employees->asString("EMPLOYEE")) == code) return employees;
        }
        return nullptr;
    }
    QString storedAdmin(const QString& code) const {
        auto row = employeeRow(code);
        return row ? QString::fromStdString(row->asString("ADMIN")) : QString();
    }
    // The stored bytes of an employee's row (the delete mark first).
    std::string rowBytes(const QString& code) const {
        auto row = employeeRow(code);
        if (!row) return {};
        return std::string(reinterpret_cast<const char*>(row->recordBytes()),
                           row->layout().recordLength);
    }
    // Offset of ADMIN in the row bytes.
    size_t adminOffset() const {
        auto employees = open(TableNo::Employee);
        return employees->layout().offsets[size_t(employees->fieldIndex("ADMIN"))];
    }

private:
    void create(int table, bool indexed) {
        auto fields = db::parseFieldList(TableFieldList(table).toStdString());
        ASSERT_TRUE(fields.ok()) << fields.status().message();
        ASSERT_TRUE(db::createTable(path(table), *fields).ok());
        if (!indexed) return;
        auto cursor = db::Cursor::open(path(table), db::AccessMode::Exclusive);
        ASSERT_TRUE(cursor.ok()) << cursor.status().message();
        for (const DictTagDef& tag : EffectiveTableTags(table)) {
            const db::Status s = (*cursor)->table().addIndexTag(tag.name, tag.key, tag.descending);
            ASSERT_TRUE(s.ok()) << tag.name << ": " << s.message();
        }
    }

    db::testing::TempDir m_dir;
};

}  // namespace tolvenix::test
