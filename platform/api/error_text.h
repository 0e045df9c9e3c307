#pragma once
// The system's text for an error number in Chinese, where the system has one.

#include <string>

// The C library's own Chinese (zh_CN) text for the error number, in UTF-8, when that locale is installed and
// translates it; empty otherwise.
std::string ChineseErrorText(int error);
