#pragma once
// Finding a file whose name was written in another letter case. Files made on systems that ignore case
// (a table and its memo file, a table and its report sample) often differ in case on disk: "PEOPLE.DBF"
// with "people.dbt".

#include <string>
#include <string_view>

// The path itself when a file exists there; otherwise the path of the file in the same folder whose name
// equals the path's last component ignoring the case of ASCII letters (the first in byte order when several
// do); otherwise the path unchanged. Only the last component is looked up.
std::string FindFileIgnoringCase(std::string_view path);

// Whether the names are equal when ASCII letters are compared without their case (other bytes as they are).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
