/*
 * Makes automatic codes for new patients and contacts from the firm row's auto-number options.
 * `Lookups` checks a candidate against both the patient and the contact codes. `greatestNumbers`
 * reads the greatest code of each file as a number. When both of those are above 0, numbering
 * continues after the greater one; otherwise a code is built from the name and a counter.
 */
#include "patients/records/person_code.h"

#include "core/data/data_dictionary.h"
#include "core/text/text_helpers.h"
#include "patients/keys/code_lookup.h"

namespace tolvenix {

namespace {

constexpr int kNameCandidates = 99999;

// With no firm cursor, or an empty one, every option counts as off.
bool optionOn(TFileForm& files, const char* option) {
    return files.Firm && !files.Firm->isEmpty() && files.Firm->asBool(option);
}

// A code read as a whole number, 0 when it is not one.
qint64 codeNumber(const QString& code) {
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

struct Lookups {
    explicit Lookups(TFileForm& files)
        : patients(files, TableNo::Patient, "CODE"), contacts(files, TableNo::Contact, "CODE") {}

    db::Result<bool> taken(const QString& code) {
        auto patient = patients.onFile(code);
        if (!patient || *patient) return patient;
        return contacts.onFile(code);
    }

    CodeLookup patients;
    CodeLookup contacts;
};

struct GreatestNumbers {
    qint64 patient = 0;
    qint64 contact = 0;
};

db::Result<GreatestNumbers> greatestNumbers(Lookups& lookups) {
    auto patient = lookups.patients.greatest();
    if (!patient) return patient.status();
    auto contact = lookups.contacts.greatest();
    if (!contact) return contact.status();
    return GreatestNumbers{codeNumber(*patient), codeNumber(*contact)};
}

// The first number from `from` on that is neither a patient nor a contact code.
db::Result<QString> nextFreeNumber(Lookups& lookups, qint64 from) {
    for (qint64 n = from;; ++n) {
        // Six digits, padded with zeros. For example, 42 gives "000042" and 1234567 gives
        // "1234567". Once a number needs more than 10 characters, the search gives up with an
        // empty code.
        const QString code = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        if (code.size() > 10) return QString();
        auto taken = lookups.taken(code);
        if (!taken) return taken.status();
        if (!*taken) return code;
    }
}

}  // namespace

db::Result<QString> NewPersonCode(TFileForm& files, const QString& name, PersonFile file) {
    if (!optionOn(files, file == PersonFile::Patients ? "PATIENT_NO" : "CLIENT_NO"))
        return QString();
    QString stem = StripChars(name, u' ').toUpper();
    // "Le Roy" gives "LEROY", "Li" gives "LI000" and "Anderson" gives "ANDER". The candidates then
    // run "ANDER00001", "ANDER00002", and so on.
    if (stem.size() < 5) stem = stem.leftJustified(5, QLatin1Char('0'));
    stem = stem.left(5);

    Lookups lookups(files);
    auto greatest = greatestNumbers(lookups);
    if (!greatest) return greatest.status();
    // If either file's greatest code is not a number above 0, codes come from the name instead.
    if (greatest->patient > 0 && greatest->contact > 0)
        return nextFreeNumber(lookups, std::max(greatest->patient, greatest->contact) + 1);
    for (int i = 1; i <= kNameCandidates; ++i) {
        const QString code = stem + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        auto taken = lookups.taken(code);
        if (!taken) return taken.status();
        if (!*taken) return code;
    }
    return QString();
}

db::Result<QString> ProposePatientCode(TFileForm& files) {
    if (!optionOn(files, "PATIENT_NO")) return QString();
    Lookups lookups(files);
    auto greatest = greatestNumbers(lookups);
    if (!greatest) return greatest.status();
    // Unlike NewPersonCode, only the patient file's greatest code has to be a number.
    if (greatest->patient <= 0) return QString();
    return nextFreeNumber(lookups, std::max(greatest->patient, greatest->contact) + 1);
}

}  // namespace tolvenix
