/*
 * Generates the same patients and bill lines on every call, so that both engines load identical
 * data. Each generator method starts its own random engine from a fixed seed. It hands each row to
 * the caller's function rather than keeping it. Bill lines name patients through the same code
 * numbering that patients are given.
 */
#pragma once

// The data the engine bench loads into both engines, generated the same for each: patients with
// random names, bill lines spread over them at random.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "tolvenix/db/date.h"

namespace tolvenix::bench {

struct Sizes {
    int patients = 100'000;
    int lines = 2'000'000;
    int seeks = 200'000;
    int histories = 20'000;
    int updates = 20'000;
};

struct Patient {
    std::string code, last, first;
    int32_t birth;
    std::string zip;
    double balance;
};

struct Line {
    int item;
    std::string patient;
    int32_t date;
    std::string code;
    int stat;
    double amount;
    int invoice;
    std::string desc;
};

inline constexpr const char* kSyllables[] = {
    "AN", "BER", "CO", "DE",  "EL", "FI",  "GA",  "HOL", "IN",  "JO",  "KA", "LA", "MIL",
    "NO", "OR",  "PE", "QUI", "RO", "SON", "TER", "UL",  "VAN", "WER", "XO", "YA", "ZIM"};
inline constexpr const char* kFirst[] = {"ANNA",  "BEN",  "CARLA", "DAVID", "EMMA",  "FRANK",
                                         "GINA",  "HUGO", "IRIS",  "JONAS", "KAREN", "LEO",
                                         "MARIA", "NILS", "OLGA",  "PAUL"};

// Joins 2 to 4 syllables, each picked from all 26.
inline std::string lastName(std::mt19937& rng) {
    std::string s;
    int n = 2 + int(rng() % 3);
    for (int i = 0; i < n; ++i) s += kSyllables[rng() % 26];
    return s;
}

// Codes count from 1 with seven padded digits: i = 0 gives "P0000001".
inline std::string patientCode(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "P%07d", i + 1);
    return text;
}

class Generator {
public:
    explicit Generator(const Sizes& sizes) : m_sizes(sizes) {}
    void patients(const std::function<void(const Patient&)>& use) const {
        // Seeded anew on each call, so the rows come out the same each time; the braced list's
        // fields draw from it left to right, from zip to balance.
        std::mt19937 rng(1);
        const int32_t from = db::julianDay(1930, 1, 1);
        for (int i = 0; i < m_sizes.patients; ++i) {
            char zip[8];
            std::snprintf(zip, sizeof zip, "%05u", unsigned(rng() % 100000));
            use({patientCode(i), lastName(rng), kFirst[rng() % 16], from + int32_t(rng() % 32000),
                 zip, double(int(rng() % 100000)) / 100});
        }
    }
    void lines(const std::function<void(const Line&)>& use) const {
        std::mt19937 rng(2);
        const int32_t from = db::julianDay(2015, 1, 1);
        for (int i = 0; i < m_sizes.lines; ++i) {
            char code[12];
            // One line in ten gets code "0"; the others get D0000 to D2990, in steps of 10.
            if (rng() % 10 == 0)
                std::strcpy(code, "0");
            else
                std::snprintf(code, sizeof code, "D%04u", unsigned(rng() % 300) * 10);
            // The invoice is i / 3 + 1, so items 1 to 3 share invoice 1. Dates fall within 3650
            // days of 2015-01-01, and STAT runs from 0 to 3.
            use({i + 1, patientCode(int(rng() % unsigned(m_sizes.patients))),
                 from + int32_t(rng() % 3650), code, int(rng() % 4),
                 double(int(rng() % 50000)) / 100, i / 3 + 1, "TREATMENT LINE"});
        }
    }

private:
    Sizes m_sizes;
};

}  // namespace tolvenix::bench
