// Readable test failure output for Qt strings.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Gives gtest PrintTo overloads found by argument-dependent lookup, so failed comparisons show
// quoted UTF-8 text and lists in braces.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        *out << ' ';
        PrintTo(text, out);
    }
    *out << " }";
}
