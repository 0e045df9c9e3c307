#pragma once
// The fields of the dBASE tests' tables: one of every type.

#include "textlib/dbf_field_list.h"

// NAME C10, PAY N8.2, OK L1, BORN D8 and NOTE M10.
inline void AddFieldOfEveryType(CDbfFieldList& table) {
    table.AddField("NAME", 10, 'C', 0);
    table.AddField("PAY", 8, 'N', 2);
    table.AddField("OK", 1, 'L', 0);
    table.AddField("BORN", 8, 'D', 0);
    table.AddField("NOTE", 10, 'M', 0);
}
