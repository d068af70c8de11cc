/*
 * Fixed tables the sample practice is built from, plus one seeded generator. A single Random drawn
 * in a fixed order makes the same practice from the same seed.
 */
#pragma once

// What the sample practice is made of: its people's names and towns, its staff, insurers and
// billing codes, and the one source of its random choices.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvenix::sample {

// ---- deterministic choices ----

// SplitMix64: the same numbers on every machine and library, unlike the standard distributions.
class Random {
public:
    // The seed becomes the state unchanged, so equal seeds give equal sequences.
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() {
        // The state only moves by a fixed step. The two multiply-and-shift rounds then spread that
        // step over every bit of the result.
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The remainder of one 64-bit draw, so n must be above zero: below(4) gives 0 to 3.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Both ends are included: between(25, 80) is 25 plus below(56), so 25 to 80.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(70) is true for 70 of the 100 values below(100) can give.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    // The whole state: a copy of a Random repeats the original's sequence.
    uint64_t m_state;
};

// ---- sample content ----

const char* const kFirstNamesF[] = {"Mary",  "Linda",  "Susan",  "Karen", "Nancy", "Lisa",
                                    "Emma",  "Olivia", "Sophia", "Grace", "Chloe", "Laura",
                                    "Helen", "Ruth",   "Anna",   "Julia", "Rose",  "Claire"};
const char* const kFirstNamesM[] = {"James", "John",   "Robert", "Michael", "David", "Daniel",
                                    "Paul",  "Mark",   "Steven", "Andrew",  "Peter", "Henry",
                                    "Oscar", "Samuel", "Thomas", "Lucas",   "Ethan", "Noah"};
// Names may hold spaces or be short ("Van Dyke", "Li"); person codes strip the spaces and pad to
// five letters.
const char* const kLastNames[] = {
    "Smith",   "Johnson", "Brown",  "Miller", "Wilson", "Moore",  "Taylor",   "Anderson",
    "Thomas",  "Jackson", "White",  "Harris", "Martin", "Garcia", "Clark",    "Lewis",
    "Walker",  "Hall",    "Allen",  "Young",  "King",   "Wright", "Scott",    "Green",
    "Baker",   "Adams",   "Nelson", "Carter", "Parker", "Evans",  "Edwards",  "Collins",
    "Stewart", "Morris",  "Rogers", "Reed",   "Cook",   "Bell",   "Murphy",   "Bailey",
    "Cooper",  "Howard",  "Ward",   "Fisher", "Ellis",  "Foster", "Van Dyke", "Li"};
const char* const kStreets[] = {"Maple Avenue", "Oak Street",    "Cedar Lane",  "Elm Street",
                                "Lake Road",    "Hill Drive",    "Park Place",  "Mill Road",
                                "River Street", "Orchard Court", "Church Road", "Main Street"};

// area is the phone area code that phone numbers are made with, as "(area)555-nnnn".
struct Town {
    const char* city;
    const char* state;
    const char* zip;
    const char* area;
};
const Town kTowns[] = {{"Springfield", "IL", "62701", "217"}, {"Chatham", "IL", "62629", "217"},
                       {"Rochester", "IL", "62563", "217"},   {"Sherman", "IL", "62684", "217"},
                       {"Riverton", "IL", "62561", "217"},    {"Auburn", "IL", "62615", "217"},
                       {"Petersburg", "IL", "62675", "217"},  {"Decatur", "IL", "62521", "217"}};

struct SampleEmployee {
    const char* code;
    const char* title;
    const char* first;
    const char* last;
    bool provider;  // treats patients and bills them
};
// Order matters: index 0 is the default provider of non-providers, below(2) draws the dentists,
// below(4) draws the four providers, and index 2 is the reminders' employee.
const SampleEmployee kEmployees[] = {{"DRADAMS", "Dentist", "Helen", "Adams", true},
                                     {"DRBAKER", "Dentist", "Samuel", "Baker", true},
                                     {"HYGCOLE", "Hygienist", "Laura", "Cole", true},
                                     {"HYGDIAZ", "Hygienist", "Mark", "Diaz", true},
                                     {"FRONT", "Office Manager", "Ruth", "Ellis", false}};

// The password of every sample employee (see README).
const QString kSamplePassword = QStringLiteral("DEMO");

// group prefixes each member's insurance ID.
struct SampleInsurer {
    const char* code;
    const char* company;
    const char* group;
};
const SampleInsurer kInsurers[] = {{"INS001", "Acme Dental Plan", "ACM"},
                                   {"INS002", "Blue Harbor Insurance", "BHI"},
                                   {"INS003", "Summit Benefits", "SUM"},
                                   {"INS004", "Northwind Mutual", "NWM"},
                                   {"INS005", "Keystone Health", "KEY"}};

// Billing codes in the practice's own words; the ADA code gives each its category.
struct SampleCode {
    // type "CH" is a charge. "PP" and "IP" are payments, and "PP", "IP" and "WO" lines are
    // negated. Non-charges have fee 0, since each line sets its own amount.
    const char* code;
    const char* desc;
    const char* type;
    double fee;
    const char* ada;
    int recallMonths;  // 0: no reminder
};
// A nonzero recallMonths gives the code a reminder of that many months.
const SampleCode kCodes[] = {
    {"EXAM", "Periodic exam", "CH", 55, "D0120", 0},
    {"NEWEXAM", "New patient exam", "CH", 95, "D0150", 0},
    {"FMX", "Full mouth x-rays", "CH", 120, "D0210", 0},
    {"BWX", "Bitewing x-rays", "CH", 65, "D0274", 0},
    {"PROPHY", "Cleaning, adult", "CH", 95, "D1110", 6},
    {"CPROPHY", "Cleaning, child", "CH", 70, "D1120", 6},
    {"FLUOR", "Fluoride varnish", "CH", 35, "D1206", 0},
    {"AMAL1", "Silver filling, one surface", "CH", 120, "D2140", 0},
    {"AMAL2", "Silver filling, two surfaces", "CH", 150, "D2150", 0},
    {"RESIN1", "White filling, one surface", "CH", 150, "D2330", 0},
    {"CROWN", "Porcelain crown", "CH", 1100, "D2740", 0},
    {"RCT", "Root canal, front tooth", "CH", 750, "D3310", 0},
    {"SRP", "Deep cleaning, one quadrant", "CH", 210, "D4341", 0},
    {"EXT", "Tooth removal", "CH", 160, "D7140", 0},
    {"EMERG", "Emergency visit", "CH", 85, "D9110", 0},
    {"PAY", "Patient payment", "PP", 0, "", 0},
    {"INSPAY", "Insurance payment", "IP", 0, "", 0},
    {"ADJ", "Credit adjustment", "CA", 0, "", 0},
    {"WO", "Insurance write-off", "WO", 0, "", 0},
};

// A linear search by text; a code not in the table falls back to the first entry instead of
// failing.
inline const SampleCode& codeNamed(const char* code) {
    for (const SampleCode& c : kCodes)
        if (std::string(c.code) == code) return c;
    return kCodes[0];
}

}  // namespace tolvenix::sample
