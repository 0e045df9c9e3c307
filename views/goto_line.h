#pragma once
// The go-to-line question both editing windows ask, and its answer as a line index.

#include <optional>
#include <string_view>

// A go-to-line answer as a line index: the decimal number at the text's start (none: 0) minus one, clamped to
// 0 .. lineCount - 1 without overflow.
int GotoLineAnswerToIndex(std::string_view answer, int lineCount);

// Asks "请输入欲跳到行号(1-N):" (N the document's line count) in the input dialog; the answer as a line
// index, nothing when the dialog is cancelled.
std::optional<int> AskGotoLine(int lineCount);
