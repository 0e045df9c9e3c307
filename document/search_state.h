#pragma once
// The search that find, replace and repeat-search share across every document: the last pattern and
// replacement, the kind of search, the options and the current match; and the request the find dialog
// passes to the document for each of its operations.

#include <string>
#include <vector>

class CSearchDlg;
class CZOLTDoc;
enum class MatchAtStart;

// The operations of the find dialog (SearchRequest::operation).
enum SearchOperation : int {
    kSearchOpen = 0,             // fill the lists and propose a find text
    kSearchClose = 1,            // keep the lists as histories
    kSearchFind = 2,             // find the string
    kSearchFindComplement = 3,   // find the string in complement mode
    kSearchFindCodeKind = 4,     // find the selected control-command kind
    kSearchReplace = 5,          // replace once, then find the next
    kSearchReplaceAll = 6,       // replace all, shown step by step
    kSearchQuickReplace = 7,     // replace all at once
    kSearchFindSpecialItem = 8,  // find the selected special item
};

struct SearchState {
    std::vector<std::string> findHistory;
    std::vector<std::string> replaceHistory;
    // The normalised find and replace texts (GBK).
    std::string pattern;
    std::string replacement;
    // The selected control-command kind index (0-42) or special item index (0-11) while such a search is
    // active, else -1.
    int commandKind = -1;
    int specialItem = -1;
    // Set while the find text the dialog proposed is the word at the caret, found at the picked position.
    int wordPicked = 0;
    int pickedLine = 0;
    int pickedColumn = 0;
    std::string pickedWord;
    int ignoreCase = 1;
    int forward = 1;
    int wrap = 0;
    int complement = 0;
    // 1 while the found positions hold a current match; end positions are exclusive byte columns.
    int found = 0;
    int foundLine = 0;
    int foundColumn = 0;
    int endLine = 0;
    int endColumn = 0;

    // One search by the active kind from the position, forward with one wrap or backward (the last match
    // before the position); 1 with the found fields set, 0 when nothing was found.
    int Find(CZOLTDoc& document, int line, int column, MatchAtStart at);
    // One match of the active kind at or after (l, c), up to lastLine (below 0: the last line): 1 with its
    // start in (l, c) and its end in (el, ec), 0 when there is none.
    int Match(const CZOLTDoc& document, int& l, int& c, int& el, int& ec, MatchAtStart at, int lastLine) const;
    // The first line the last backward search walked from: the search reads lines upward from the position
    // in growing windows, so that it costs the distance to the match rather than the document's size.
    int backwardTop = 0;
    // The current match becomes the document's temporary block.
    void ShowMatch(CZOLTDoc& document) const;
};

// The process-wide search state, made on first use.
SearchState& theSearchState();

// What the find dialog passes with each operation. The dialog owns the current position: the caret it was
// opened on, moved by every successful search.
struct SearchRequest {
    int operation = kSearchOpen;
    CSearchDlg* dialog = nullptr;
    std::string findText;
    std::string replaceText;
    int commandKind = -1;
    // -1 up, 1 down.
    int direction = 1;
    int wrap = 0;
    int complement = 0;
    int ignoreCase = 0;
    int line = 0;
    int column = 0;
    int specialItem = -1;
};
