// Find and replace: the search state, the operations of the find dialog, repeat-search and replace all.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>

#include "controls/application_services.h"
#include "document/document_hooks.h"
#include "document/find_matchers.h"
#include "document/mouse_pace.h"
#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "textlib/byte_pair_search.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"
#include "textlib/window_placement.h"

namespace {

constexpr const char* kWrappedAround = "\xCB\xD1\xCB\xF7\xD6\xC1\xCE\xC4\xBC\xFE\xCE\xB2\xBA\xF3\xD3\xD6\xBB\xD8\xC8\xC6";  // 搜索至文件尾后又回绕
constexpr const char* kNotFoundDownWrapped =
    "\xCF\xF2\xCF\xC2\xCB\xD1\xCB\xF7\xB2\xA2\xBB\xD8\xC8\xC6\xC8\xAB\xCE\xC4:\xCE\xB4\xD5\xD2\xB5\xBD";  // 向下搜索并回绕全文:未找到
constexpr const char* kNotFoundDown = "\xCF\xF2\xCF\xC2\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";  // 向下搜索:未找到
constexpr const char* kNotFoundUp = "\xCF\xF2\xC9\xCF\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";    // 向上搜索:未找到
constexpr const char* kReplaceFailed = "\xCC\xE6\xBB\xBB\xCA\xB1\xBA\xF2\xB3\xF6\xB4\xED";          // 替换时候出错
// 在本行上替换次数太多,怀疑有问题而中止!
constexpr const char* kTooManyOnLine =
    "\xD4\xDA\xB1\xBE\xD0\xD0\xC9\xCF\xCC\xE6\xBB\xBB\xB4\xCE\xCA\xFD\xCC\xAB\xB6\xE0,\xBB\xB3\xD2\xC9\xD3\xD0\xCE"
    "\xCA\xCC\xE2\xB6\xF8\xD6\xD0\xD6\xB9!";
constexpr const char* kUpwardDone = "\xCF\xF2\xC9\xCF\xCC\xE6\xBB\xBB\xCD\xEA\xB1\xCF";  // 向上替换完毕

// The longest proposed word, in bytes.
constexpr std::size_t kProposedWordMax = 58;
// Replace all with display: the pause between replacements starts at 300 ms; moves of the mouse to the left
// lengthen it, up to this cap.
constexpr int kReplacePaceStart = 300;
constexpr int kReplacePaceMax = 3000;
// More replacements than this on one line stop replace all as a runaway.
constexpr int kSameLineLimit = 200;

// Whether a match of the string search may begin in the text (the rest of a line behind its last match) and
// run on over the line's soft end into the next line. Such a match begins in the few bytes the search
// carries over the end, so with none of them able to start the pattern there is none; and a pattern of one
// character never spans two lines. A pattern that begins with a blank or filler always may, since the
// search joins the lines with a blank and skips the blanks the next line begins with.
bool MatchMayRunOn(std::string_view text, std::string_view pattern, CaseSensitivity sensitivity) {
    pattern = TerminatedText(pattern);
    const unsigned char first = ByteAt(pattern, 0);
    if (pattern.empty() || IsBlank(first)) {
        return true;
    }
    if (pattern.size() == 1 || (pattern.size() == 2 && IsLeadByte(first))) {
        return false;
    }
    const auto holds = [&](unsigned char byte) {
        return std::memchr(text.data(), byte, text.size()) != nullptr;
    };
    if (sensitivity == CaseSensitivity::IgnoreAsciiCase && std::isalpha(first) != 0) {
        return holds(static_cast<unsigned char>(std::tolower(first))) ||
               holds(static_cast<unsigned char>(std::toupper(first)));
    }
    return holds(first);
}

// The bytes a line must hold for the string search to find a match in it or to carry one over its soft end
// into the next line (see MatchMayRunOn): the character itself for a pattern of one two-byte character (such
// a character is compared byte for byte whether case is ignored or not), else the pattern's first byte.
// Empty where a line without them may still take part in a match: a pattern that begins with a blank or
// filler, or with a letter when case is ignored.
std::string_view LineFilterBytes(std::string_view pattern, CaseSensitivity sensitivity) {
    pattern = TerminatedText(pattern);
    const unsigned char first = ByteAt(pattern, 0);
    if (pattern.empty() || IsBlank(first) ||
        (sensitivity == CaseSensitivity::IgnoreAsciiCase && std::isalpha(first) != 0)) {
        return {};
    }
    if (pattern.size() == 2 && IsLeadByte(first)) {
        return pattern;
    }
    return pattern.substr(0, 1);
}

bool Before(int line, int column, int otherLine, int otherColumn) {
    return line < otherLine || (line == otherLine && column < otherColumn);
}

void ShowStatusNow() {
    theApplication().SetStatusText(theStatusMessage);
}

CaseSensitivity SensitivityOf(const SearchState& state) {
    return state.ignoreCase != 0 ? CaseSensitivity::IgnoreAsciiCase : CaseSensitivity::Exact;
}

// Moves the text to the top of the list: an item equal to it goes first, a new one is put first.
void MoveToTopOfList(Dialog& dialog, int id, const std::string& text) {
    if (text.empty()) {
        return;
    }
    const int index = dialog.FindStringExact(id, text);
    if (index == 0) {
        return;
    }
    if (index > 0) {
        dialog.DeleteString(id, index);
    }
    dialog.InsertString(id, 0, text);
}

}  // namespace

SearchState& theSearchState() {
    static SearchState state;
    return state;
}

int SearchState::Match(const CZOLTDoc& document, int& l, int& c, int& el, int& ec, MatchAtStart at,
                       int lastLine) const {
    el = l;
    int result = 0;
    if (specialItem >= 0) {
        result = document.FindSpecialItem(l, c, ec, specialItem + 1, at, lastLine);
    } else if (commandKind >= 0) {
        result = document.FindCodeKind(l, c, ec, commandKind + 1, at, lastLine);
    } else if (const std::uint16_t code = complement != 0 ? CodeFromName(pattern) : 0; code != 0) {
        result = document.FindCodeChar(l, c, code, at, lastLine);
        ec = c + 2;
    } else if (complement != 0) {
        result = document.FindStringComplement(l, c, ec, pattern, SensitivityOf(*this), at, lastLine);
    } else {
        return document.FindString(l, c, el, ec, pattern, SensitivityOf(*this), at, lastLine);
    }
    el = l;
    return result;
}

namespace {

// Backward search windows: the first one spans this many lines above the position, each next one twice the
// one before, up to the cap.
constexpr int kBackwardWindowLines = 64;
constexpr int kBackwardWindowCap = 1 << 16;

}  // namespace

int SearchState::Find(CZOLTDoc& document, int line, int column, MatchAtStart at) {
    found = 0;
    wordPicked = 0;
    int l = line;
    int c = column;
    int el = line;
    int ec = column;
    if (forward != 0) {
        if (Match(document, l, c, el, ec, at, -1) == 0) {
            if (wrap == 0) {
                return 0;
            }
            document.PostStatusMessage(kWrappedAround);
            ShowStatusNow();
            l = 0;
            c = 0;
            if (Match(document, l, c, el, ec, MatchAtStart::Included, -1) == 0) {
                return 0;
            }
        }
    } else {
        // The last match before the start: the forward walk over a window of lines above it gives the same
        // matches as the walk from the top of the document, as long as the window begins below a hard line
        // end (the string search reads on over soft ones). A match that is not after the one before it ends
        // the walk, since the string matcher gives its start position back when a match began above it.
        const CLineArray& lines = document.Lines();
        const int upper = lines.GetUpperBound();
        const bool joins = specialItem < 0 && commandKind < 0 && complement == 0;
        const auto endsSoft = [&](int index) { return joins && IsSoftLineKind(lines.GetAt(index)); };
        std::optional<std::array<int, 4>> kept;
        int bottom = std::min(line, upper);
        while (bottom < upper && endsSoft(bottom)) {
            ++bottom;
        }
        int window = kBackwardWindowLines;
        int top = std::min(line, upper) + 1;
        while (!kept && top > 0) {
            top = std::max(0, top - window);
            while (top > 0 && endsSoft(top - 1)) {
                --top;
            }
            backwardTop = top;
            l = top;
            c = 0;
            MatchAtStart a = MatchAtStart::Included;
            while (Match(document, l, c, el, ec, a, bottom) != 0 && Before(l, c, line, column)) {
                if (kept && !Before((*kept)[0], (*kept)[1], l, c)) {
                    break;
                }
                kept = std::array<int, 4>{l, c, el, ec};
                a = MatchAtStart::Excluded;
            }
            bottom = top - 1;
            window = std::min(window * 2, kBackwardWindowCap);
        }
        if (!kept) {
            return 0;
        }
        l = (*kept)[0];
        c = (*kept)[1];
        el = (*kept)[2];
        ec = (*kept)[3];
    }
    foundLine = l;
    foundColumn = c;
    endLine = el;
    endColumn = ec;
    found = 1;
    return 1;
}

void SearchState::ShowMatch(CZOLTDoc& document) const {
    document.ShowMatchBlock(foundLine, foundColumn, endLine, endColumn);
}

void CZOLTDoc::ShowMatchBlock(int startLine, int startColumn, int endLine, int endColumn) {
    TakeBlockOwnership();
    m_block.type = BLOCK_TEMP;
    m_block.endColumn = endColumn;
    m_block.lineCount = endLine - startLine + 1;
    m_block.startLine = startLine;
    m_block.startColumn = startColumn;
}

int CZOLTDoc::GotoMatchInTextView(int line, int column, int& rowTop) {
    rowTop = 0;
    if (!theDocumentHooks().matchInTextView) {
        return 0;
    }
    return theDocumentHooks().matchInTextView(*this, line, column, rowTop);
}

void CZOLTDoc::RevealCodeAt(int line, int column) {
    if (theDocumentHooks().revealCode) {
        theDocumentHooks().revealCode(*this, line, column);
    }
}

int CZOLTDoc::FindReplace(int* line, int* column) {
    CSearchDlg dialog(*line, *column, [this](SearchRequest& request) { return OnSearchRequest(request); });
    dialog.DoModal();
    *line = dialog.m_nLine;
    *column = dialog.m_nColumn;
    return theSearchState().found;
}

int CZOLTDoc::RepeatSearch(int* line, int* column) {
    SearchState& state = theSearchState();
    if (state.commandKind < 0 && state.specialItem < 0 && state.pattern.empty()) {
        return 0;
    }
    if (state.Find(*this, *line, *column, MatchAtStart::Excluded) == 0) {
        ReportNotFound();
        return 0;
    }
    state.ShowMatch(*this);
    *line = state.foundLine;
    *column = state.foundColumn;
    RevealCodeAt(state.foundLine, state.foundColumn);
    return 1;
}

int CZOLTDoc::OnSearchRequest(SearchRequest& request) {
    SearchState& state = theSearchState();
    switch (request.operation) {
        case kSearchOpen:
            FillSearchDialog(request);
            return 1;
        case kSearchClose:
            SaveSearchHistory(request);
            return 1;
        case kSearchFind:
        case kSearchFindComplement: {
            state.commandKind = -1;
            state.specialItem = -1;
            const int changed = ApplySearchRequest(request, 0);
            return FindFromDialog(request, changed != 0 ? MatchAtStart::Included : MatchAtStart::Excluded, 1);
        }
        case kSearchFindCodeKind:
            state.specialItem = -1;
            return FindTarget(request, 0);
        case kSearchFindSpecialItem:
            state.commandKind = -1;
            return FindTarget(request, 1);
        case kSearchReplace:
            state.commandKind = -1;
            state.specialItem = -1;
            return ReplaceOnce(request);
        case kSearchReplaceAll:
        case kSearchQuickReplace:
            state.commandKind = -1;
            state.specialItem = -1;
            return ReplaceAll(request, request.operation == kSearchReplaceAll ? 1 : 0);
        default:
            return 1;
    }
}

void CZOLTDoc::FillSearchDialog(SearchRequest& request) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    state.found = 0;
    dialog.ResetContent(IDC_ITEM_LIST);
    for (std::string_view name : kSpecialItemNames) {
        dialog.AddString(IDC_ITEM_LIST, name);
    }
    dialog.SetCurSel(IDC_ITEM_LIST, 0);
    dialog.ResetContent(IDC_KIND_LIST);
    for (int kind = 1; kind <= kCodeKindCount; ++kind) {
        dialog.AddString(IDC_KIND_LIST, theCodeCatalogue[static_cast<std::size_t>(kind)].name);
    }
    dialog.SetCurSel(IDC_KIND_LIST, 0);
    dialog.ResetContent(IDC_FIND_LIST);
    for (const std::string& text : state.findHistory) {
        dialog.AddString(IDC_FIND_LIST, text);
    }
    dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, 0);
    dialog.CheckDlgButton(IDC_SEARCH_COMPLEMENT, 0);
    dialog.CheckDlgButton(IDC_SEARCH_WRAP, 1);

    const auto propose = [&](const std::string& text) {
        dialog.SetDlgItemText(IDC_FIND_LIST, text);
        dialog.SetSel(IDC_FIND_LIST, 0, -1);
    };
    bool proposed = false;
    const int line = request.line;
    const int column = request.column;
    const std::string_view text = TerminatedText(TextOf(line));
    const auto at = static_cast<std::size_t>(std::max(column, 0));
    const unsigned char b = ByteAt(text, at);
    const unsigned char next = ByteAt(text, at + 1);
    if (LineExists(line) && at < text.size() && b >= 0x80 && IsCodeChar(b, next)) {
        char name[kCodeNameMax + 1];
        if (GetCodeName(name, b, next) > 1) {
            propose(name);
            dialog.CheckDlgButton(IDC_SEARCH_COMPLEMENT, 1);
            dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, 1);
            proposed = true;
        }
    } else if (LineExists(line) && at < text.size() && !IsBoxChar(b, next) && !IsBlank(b)) {
        const CodeDisplay codes = m_bShowCodes != 0 ? CodeDisplay::Shown : CodeDisplay::Hidden;
        int endLine = line;
        int endColumn = column;
        int result = 0;
        for (int tries = 0; tries < 8; ++tries) {
            const int beforeLine = endLine;
            const int beforeColumn = endColumn;
            result = NextWordStart(endLine, endColumn, codes, WordJoin::On);
            if (result != 0 || (endLine == beforeLine && endColumn == beforeColumn)) {
                break;
            }
        }
        int startLine = endLine;
        int startColumn = endColumn;
        if (result >= 0) {
            PrevWordStart(startLine, startColumn, codes);
        }
        if (result >= 0 && (startLine != endLine || startColumn != endColumn)) {
            std::string word;
            int pickedLine = -1;
            int pickedColumn = 0;
            for (int l = startLine; l <= endLine && word.size() < kProposedWordMax; ++l) {
                const std::string_view t = TerminatedText(TextOf(l));
                const std::size_t from = l == startLine ? static_cast<std::size_t>(startColumn) : 0;
                const std::size_t to = l == endLine ? std::min<std::size_t>(endColumn, t.size()) : t.size();
                for (std::size_t i = from; i < to;) {
                    const unsigned char c = ByteAt(t, i);
                    const std::size_t unit = c >= 0x80 ? 2 : 1;
                    if (unit == 2 && i + 1 >= t.size()) {
                        break;
                    }
                    const bool code = unit == 2 && IsCodeChar(c, ByteAt(t, i + 1));
                    if (!code && (unit == 2 || c > 0x1F)) {
                        if (word.size() + unit > kProposedWordMax) {
                            break;
                        }
                        if (pickedLine < 0) {
                            pickedLine = l;
                            pickedColumn = static_cast<int>(i);
                        }
                        word += c == SOFT_SPACE ? std::string(" ") : std::string(t.substr(i, unit));
                    }
                    i += unit;
                }
            }
            TrimBlanks(word);
            if (!word.empty()) {
                state.wordPicked = 1;
                state.pickedWord = word;
                state.pickedLine = pickedLine;
                state.pickedColumn = pickedColumn;
                propose(word);
                proposed = true;
            }
        }
    }
    if (!proposed && !state.pattern.empty()) {
        propose(state.pattern);
        dialog.CheckDlgButton(IDC_SEARCH_COMPLEMENT, state.complement);
        dialog.CheckDlgButton(IDC_SEARCH_IGNORE_CASE, state.ignoreCase);
        if (!state.replacement.empty()) {
            dialog.SetDlgItemText(IDC_REPLACE_LIST, state.replacement);
            dialog.SetSel(IDC_REPLACE_LIST, 0, -1);
        }
    }
    const std::string replaceText = dialog.GetDlgItemText(IDC_REPLACE_LIST);
    dialog.ResetContent(IDC_REPLACE_LIST);
    for (const std::string& item : state.replaceHistory) {
        dialog.AddString(IDC_REPLACE_LIST, item);
    }
    dialog.SetDlgItemText(IDC_REPLACE_LIST, replaceText);
}

void CZOLTDoc::SaveSearchHistory(SearchRequest& request) {
    SearchState& state = theSearchState();
    Dialog& dialog = *request.dialog;
    state.findHistory.clear();
    state.replaceHistory.clear();
    state.wordPicked = 0;
    for (int i = 0; i < dialog.GetCount(IDC_REPLACE_LIST); ++i) {
        state.replaceHistory.push_back(dialog.GetItemString(IDC_REPLACE_LIST, i));
    }
    for (int i = 0; i < dialog.GetCount(IDC_FIND_LIST); ++i) {
        state.findHistory.push_back(dialog.GetItemString(IDC_FIND_LIST, i));
    }
}

int CZOLTDoc::ApplySearchRequest(SearchRequest& request, int answer) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    if (state.wordPicked != 0 && request.findText == state.pickedWord) {
        dialog.m_nLine = request.line = state.pickedLine;
        dialog.m_nColumn = request.column = state.pickedColumn;
    }
    state.wordPicked = 0;
    const BlankHandling blanks = request.complement != 0 ? BlankHandling::Remove : BlankHandling::Keep;
    std::string pattern = request.findText;
    RemoveCodesAndRules(pattern, blanks);
    std::string replacement = request.replaceText;
    RemoveCodesAndRules(replacement, blanks);
    int result = answer;
    if (pattern != state.pattern || replacement != state.replacement) {
        result = 1;
    }
    state.pattern = std::move(pattern);
    state.replacement = std::move(replacement);
    state.ignoreCase = request.ignoreCase;
    state.wrap = request.wrap;
    state.complement = request.complement;
    state.forward = request.direction > 0 ? 1 : 0;
    MoveToTopOfList(dialog, IDC_FIND_LIST, state.pattern);
    MoveToTopOfList(dialog, IDC_REPLACE_LIST, state.replacement);
    return result;
}

int CZOLTDoc::FindFromDialog(SearchRequest& request, MatchAtStart at, int display) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    if (state.pattern.empty()) {
        return 1;
    }
    for (;;) {
        if (state.Find(*this, dialog.m_nLine, dialog.m_nColumn, at) == 0) {
            ReportNotFound();
            return 0;
        }
        dialog.m_nLine = state.foundLine;
        dialog.m_nColumn = state.foundColumn;
        if (display == 0) {
            return 1;
        }
        state.ShowMatch(*this);
        int rowTop = 0;
        const int rowHeight = GotoMatchInTextView(state.foundLine, state.foundColumn, rowTop);
        // Without a visible text window the match stays shown as the block; searching on would find the
        // next match again and again.
        if (rowHeight < 1) {
            return 1;
        }
        const Rect window = dialog.GetWindowRect();
        const Rect work = dialog.GetWorkArea();
        if (!window.IsEmpty()) {
            const int top = MoveWindowClear(ScreenSpan{window.top, window.bottom}, ScreenSpan{work.top, work.bottom},
                                            rowTop, rowHeight);
            if (top != window.top) {
                dialog.MoveWindowTo(Point{window.left, top});
            }
        }
        return 1;
    }
}

int CZOLTDoc::FindTarget(SearchRequest& request, int selector) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    int& stored = selector == 0 ? state.commandKind : state.specialItem;
    const int index = selector == 0 ? request.commandKind : request.specialItem;
    const MatchAtStart at = index != stored ? MatchAtStart::Included : MatchAtStart::Excluded;
    stored = index;
    state.wrap = request.wrap;
    state.forward = request.direction > 0 ? 1 : 0;
    if (state.Find(*this, dialog.m_nLine, dialog.m_nColumn, at) != 0) {
        state.ShowMatch(*this);
        dialog.m_nLine = state.foundLine;
        dialog.m_nColumn = state.foundColumn;
        RevealCodeAt(state.foundLine, state.foundColumn);
    } else {
        ReportNotFound();
    }
    return 0;
}

void CZOLTDoc::ReportNotFound() {
    const SearchState& state = theSearchState();
    if (state.forward != 0) {
        m_bMessagePending = 0;
        PostStatusMessage(state.wrap != 0 ? kNotFoundDownWrapped : kNotFoundDown);
    } else {
        PostStatusMessage(kNotFoundUp);
    }
    ShowStatusNow();
}

int CZOLTDoc::ReplaceOnce(SearchRequest& request) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    MatchAtStart at = ApplySearchRequest(request, 0) != 0 ? MatchAtStart::Included : MatchAtStart::Excluded;
    if (state.found != 0) {
        BeginUndoGroup(dialog.m_nLine, dialog.m_nColumn);
        int line = 0;
        int start = 0;
        int end = 0;
        const int result = ReplaceMatch(line, start, end);
        EndUndoGroup(line, result == 0 ? end : dialog.m_nColumn);
        if (result < 0) {
            PostStatusMessage(kReplaceFailed);
            return 0;
        }
        state.found = 0;
        dialog.m_nLine = line;
        if (state.forward != 0) {
            dialog.m_nColumn = end;
            at = MatchAtStart::Included;
        } else {
            dialog.m_nColumn = start;  // upward: before the new text, wherever it begins
        }
    }
    return FindFromDialog(request, at, 1);
}

int CZOLTDoc::ReplaceAll(SearchRequest& request, int display) {
    SearchState& state = theSearchState();
    CSearchDlg& dialog = *request.dialog;
    ApplySearchRequest(request, 0);
    const int savedWrap = state.wrap;
    if (state.wrap != 0) {
        dialog.m_nLine = 0;
        dialog.m_nColumn = 0;
        state.found = 0;
        const int first = FindFromDialog(request, MatchAtStart::Included, display);
        state.wrap = 0;
        if (first == 0 || state.found == 0) {
            state.wrap = savedWrap;
            return 0;
        }
    } else if (state.found == 0) {
        if (FindFromDialog(request, MatchAtStart::Included, display) == 0 || state.found == 0) {
            return 0;
        }
    }

    EventLoop* loop = CurrentEventLoop();
    std::optional<InputPollScope> poll;
    if (loop != nullptr) {
        poll.emplace(*loop);
    }
    BeginUndoGroup(dialog.m_nLine, dialog.m_nColumn);
    MousePace pace(kReplacePaceStart, 7, 8, kReplacePaceMax);
    int answer = 0;
    bool upwardCompletion = false;
    int lastLine = -1;
    int sameLine = 0;
    int replacedLine = 0;
    int replacedStart = 0;
    int replacedEnd = 0;

    // One replacement of the current match with the runaway check; false when the run must end.
    const auto replaceCurrent = [&] {
        const int matchLine = state.foundLine;
        if (ReplaceMatch(replacedLine, replacedStart, replacedEnd) < 0) {
            PostStatusMessage(kReplaceFailed);
            return false;
        }
        state.found = 0;
        sameLine = matchLine == lastLine ? sameLine + 1 : 0;
        lastLine = matchLine;
        if (sameLine > kSameLineLimit) {
            PostStatusMessage(kTooManyOnLine);
            return false;
        }
        return true;
    };

    for (;;) {
        if (display != 0 && loop != nullptr) {
            loop->PauseUnlessInput(std::chrono::milliseconds(pace.Delay()));
            bool stop = false;
            loop->LookAtInput([&](const WaitingInput& input) {
                switch (input.kind) {
                    case WaitingInputKind::KeyRelease:
                        return InputVerdict::RemoveAndGoOn;
                    case WaitingInputKind::MouseMove:
                        pace.MovedTo(input.screen.x);
                        return InputVerdict::RemoveAndGoOn;
                    case WaitingInputKind::KeyPress:
                    case WaitingInputKind::ButtonPress:
                        break;
                }
                stop = true;
                return InputVerdict::RemoveAndStop;
            });
            if (stop) {
                answer = 1;
                break;
            }
        }
        // Quick and forward, the matches of one line are replaced together where they allow it, and behind a
        // line end over which no match runs on into the next line (a hard one, or a soft one that the
        // pattern cannot span there) the lines that follow one by one.
        const auto endsRun = [&](int line, int from) {
            return line >= m_lines.GetUpperBound() ||
                   (LineKindOf(line) == LINE_SOFT &&
                    MatchMayRunOn(TextOf(line).substr(static_cast<std::size_t>(from)), state.pattern,
                                  SensitivityOf(state)));
        };
        // The lines before the last that do not hold the filter bytes: there the line's matches would be none
        // and its end would not end the run, so the run passes over them without looking at them further.
        const std::string_view filter = LineFilterBytes(state.pattern, SensitivityOf(state));
        const auto skipLines = [&](int from) {
            const int upper = m_lines.GetUpperBound();
            if (!filter.empty()) {
                // The lines' text, kind byte left out, read straight from the array.
                const auto textAt = [&](int line) {
                    const std::string_view whole = m_lines.GetAt(line);
                    return whole.substr(whole.empty() ? 0 : 1);
                };
                while (from < upper && !HoldsBytes(textAt(from), filter)) {
                    ++from;
                }
            }
            return from;
        };
        const int matchLine = state.foundLine;
        const int firstSame = matchLine == lastLine ? sameLine + 1 : 0;
        bool lineDone = false;
        int lineEnd = 0;
        const int together =
            display == 0 && state.found != 0 && state.endLine == matchLine
                ? ReplaceMatchesOnLine(matchLine, state.foundColumn, kSameLineLimit + 2 - firstSame, lineEnd, lineDone)
                : 0;
        if (together > 0) {
            bool runaway = false;
            int line = matchLine;
            int count = together;
            int same = firstSame;
            for (;;) {
                replacedLine = line;
                replacedEnd = lineEnd;
                sameLine = same + count - 1;
                lastLine = line;
                if (sameLine > kSameLineLimit) {
                    runaway = true;
                    break;
                }
                if (!lineDone || endsRun(line, lineEnd)) {
                    break;
                }
                int next = skipLines(line + 1);
                while ((count = ReplaceMatchesOnLine(next, 0, kSameLineLimit + 2, lineEnd, lineDone)) == 0 && lineDone &&
                       !endsRun(next, 0)) {
                    next = skipLines(next + 1);
                }
                if (count == 0) {
                    break;
                }
                line = next;
                same = 0;
            }
            if (runaway) {
                PostStatusMessage(kTooManyOnLine);
                break;
            }
        } else if (!replaceCurrent()) {
            break;
        }
        MatchAtStart at = MatchAtStart::Excluded;
        if (state.forward != 0) {
            dialog.m_nLine = replacedLine;
            dialog.m_nColumn = replacedEnd;
            at = MatchAtStart::Included;
        } else {
            // Upward the next match lies before the new text, which may begin left of the old match when
            // blanks of its cell went.
            dialog.m_nLine = replacedLine;
            dialog.m_nColumn = replacedStart;
        }
        if (FindFromDialog(request, at, display) == 0) {
            break;
        }
        if (state.found == 0) {
            break;
        }
        if (state.forward == 0 && display == 0 && state.foundLine < replacedLine) {
            upwardCompletion = true;
            break;
        }
    }

    if (upwardCompletion) {
        const int limitLine = state.foundLine;
        state.forward = 1;
        state.wrap = 0;
        dialog.m_nLine = 0;
        dialog.m_nColumn = 0;
        MatchAtStart at = MatchAtStart::Included;
        while (state.Find(*this, dialog.m_nLine, dialog.m_nColumn, at) != 0 && state.foundLine <= limitLine) {
            if (!replaceCurrent()) {
                break;
            }
            dialog.m_nLine = replacedLine;
            dialog.m_nColumn = replacedEnd;
        }
        state.found = 0;
        dialog.m_nLine = 0;
        dialog.m_nColumn = 0;
        m_bMessagePending = 0;
        theStatusMessage.clear();
        PostStatusMessage(kUpwardDone);
        state.forward = 0;
    }
    EndUndoGroup(dialog.m_nLine, dialog.m_nColumn);
    state.wrap = savedWrap;
    return answer;
}
