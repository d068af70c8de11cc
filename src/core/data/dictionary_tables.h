#pragma once

#include <span>

#include "core/data/data_dictionary.h"

// The rows and tags of the dictionary, split by table group so each file stays readable.
namespace tolvenix::dictionary_detail {

struct TableDefs {
    std::span<const DictFieldDef> fields;
    std::span<const DictTagDef> tags;
};

// Each gives the definitions of the tables of its group, empty for the others.
TableDefs PracticeTableDefs(int table);  // 1, 2, 3, 15, 16, 23, 25
TableDefs PatientTableDefs(int table);   // 4, 7, 8, 9, 17, 18, 21, 24
TableDefs BillingTableDefs(int table);   // 5, 6, 10, 11, 12, 13, 14, 22, 26

}  // namespace tolvenix::dictionary_detail
