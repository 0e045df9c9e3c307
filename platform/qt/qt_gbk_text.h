// Conversions between the program's byte strings and QString for the platform services: GBK program and
// document text (through the GBK codec) and file-system paths (the system's file-name encoding).
#pragma once

#include <QString>

#include <string>
#include <string_view>

QString GbkToQString(std::string_view gbk);
std::string QStringToGbk(const QString& text);

QString PathToQString(std::string_view path);
std::string QStringToPath(const QString& path);
