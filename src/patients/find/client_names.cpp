/*
 * Looks up responsible-party names for the patient list through its own Patient and Contact
 * cursors, opened on first need, and a cache keyed by type and code. name() answers "S" directly,
 * serves repeated parties from the cache, and otherwise opens the matching table and seeks its
 * CODE. clear() empties the cache, starts a new failure pass and closes both cursors.
 */
#include "patients/find/client_names.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "patients/find/list_columns.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

db::Cursor* ClientNameLookup::cursor(int table) {
    std::unique_ptr<db::Cursor>& own = table == TableNo::Patient ? m_patients : m_contacts;
    if (!own) {
        auto opened = db::Cursor::open(QFile::encodeName(m_files.tableFile(table)).toStdString(),
                                       db::AccessMode::Shared);
        if (m_failures.failed(opened.status())) return nullptr;
        own = std::move(*opened);
    }
    return own.get();
}

QString ClientNameLookup::name(const QString& clientType, const QString& client) {
    const QString type = clientType.trimmed();
    if (type == QLatin1String("S")) return QStringLiteral("(Self)");
    if (type != QLatin1String("P") && type != QLatin1String("G")) return {};
    const QString key = type + client.trimmed();
    if (auto it = m_names.constFind(key); it != m_names.constEnd()) return *it;
    db::Cursor* party = cursor(type == QLatin1String("P") ? TableNo::Patient : TableNo::Contact);
    QString found;
    if (party) {
        if (m_failures.found(FindCode(*party, "CODE", "CODE", client.trimmed())))
            found = ListNameText(*party);
    }
    // Blank answers are cached too, so a missing or unreadable party is not sought again until
    // clear().
    m_names.insert(key, found);
    return found;
}

void ClientNameLookup::clear() {
    m_names.clear();
    m_failures.newPass();
    m_patients.reset();
    m_contacts.reset();
}

}  // namespace tolvenix
