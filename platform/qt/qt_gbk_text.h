// Conversions between the program's byte strings and QString for the platform services: GBK program and
// document text (through the GBK codec) and file-system paths (the system's file-name encoding).
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

// A path for Qt's file functions and back, in the system's file-name encoding (file_name_text.h).
QString PathToQString(std::string_view path);
std::string QStringToPath(const QString& path);
// A path as a menu or a title shows it: FileNameToUtf8, so that a name that is not UTF-8 shows as GBK.
QString FileNameToQString(std::string_view path);
