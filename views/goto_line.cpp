/*
 * Turns a line number typed by the user, counted from 1, into an index counted from 0, moving a
 * number outside the document to the nearest line instead of refusing it.
 */
#include "views/goto_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/input_dlg.h"

namespace {

// "请输入欲跳到行号(1-%d):"
constexpr const char* kGotoLinePrompt =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD3\xFB\xCC\xF8\xB5\xBD\xD0\xD0\xBA\xC5(1-%d):";

}  // namespace

int GotoLineAnswerToIndex(std::string_view answer, int lineCount) {
    // A string_view need not end in a zero byte, which strtoll relies on.
    const std::string text(answer);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // With 120 lines, 45 gives 44, 0 gives 0 and 999 gives 119. The inner max keeps the upper
    // bound from falling below 0 for an empty document.
    const long long line = std::clamp<long long>(value - 1, 0, std::max(lineCount - 1, 0));
    return static_cast<int>(line);
}

std::optional<int> AskGotoLine(int lineCount) {
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, kGotoLinePrompt, lineCount);
    std::string answer;
    CInputDlg dialog;
    if (!dialog.Ask(prompt, &answer, 0)) {
        return std::nullopt;
    }
    return GotoLineAnswerToIndex(answer, lineCount);
}
