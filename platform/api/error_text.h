#pragma once
// The system's text for an error number in Chinese, where the system has one, and the reason that follows a
// file's name in the program's messages.

#include <string>

// The C library's own Chinese (zh_CN) text for the error number, in UTF-8, when that locale is installed and
// translates it; empty otherwise.
std::string ChineseErrorText(int error);

// The reason a system call gave, as the text that follows a file's name in a message (GBK): the C library's
// own Chinese translation when the zh_CN locale is installed, else the table of the common reasons below, and
// the English text only for a reason neither knows. Empty for 0.
std::string SystemReason(int error);
// The program's own Chinese text for the reason (GBK); null when the table has none.
const char* TableReason(int error);
