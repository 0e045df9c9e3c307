#pragma once
// The symbol dialog: a tabbed character map of GB2312 and GBK symbols and hanzi in a Chinese font and of the
// printable ASCII bytes in the four Western symbol fonts, with eighteen quick-symbol buttons kept in the
// settings record. It never touches a document: ending with kSymbolInsert, it asks the calling window to
// insert quick symbol 0 (the last one chosen), as Last-QSymbol does.

#include <array>

#include "controls/flat_button.h"
#include "platform/api/dialog.h"
#include "printing/symbol_grid_edit.h"
#include "textlib/settings_records.h"
#include "textlib/symbol_tabs.h"

inline constexpr int IDD_SYMBOL = 221;
inline constexpr int IDC_SYMBOL_TABS = 1146;
inline constexpr int IDC_SYMBOL_FIRST_BUTTON = 1108;  // "&1:" .. "&9:", "&A:" .. "&I:" up to 1125
inline constexpr int kQuickButtonCount = 18;
inline constexpr int IDC_SYMBOL_DEFAULTS = 2010;
inline constexpr int kSymbolInsert = 2011;  // the "插入(&N)" button and the dialog's result asking to insert

// The grids of tabs 0-7.
inline constexpr std::array<int, kSymbolTabCount> kSymbolGridIds = {1037, 1039, 1049, 1055, 1057, 1040, 1041, 1042};

inline constexpr int kSymbolChineseHeight = 21;
inline constexpr int kSymbolWesternHeight = 26;
// The Western font pairs the tabs 4-7 draw in.
inline constexpr int kFirstSymbolWesternFont = 21;

DialogDesc SymbolDialogLayout();

// The tab shown last, for the run of the program (0 at start).
int& theLastSymbolTab();

class CSymbolDlg;

// A quick-symbol button: a flat button whose face the dialog draws, offering keys to the dialog first.
class CQuickSymbolButton : public CFlatButton {
public:
    bool PreTranslateKey(int virtualKey) override;
    CSymbolDlg* m_owner = nullptr;
};

class CSymbolDlg : public Dialog {
public:
    explicit CSymbolDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // Keys 1-9 and A-I (with or without Shift) insert their quick symbol at once when it is not empty; the
    // grids and the quick buttons offer every key here first. True when the key was taken.
    bool QuickKey(int virtualKey);

    // Shows tab `tab`: its grid built when it is not yet, the others hidden, the first cell selected.
    void ShowTab(int tab);
    CSymbolGridEdit& Grid(int tab) { return m_grids[static_cast<std::size_t>(tab)]; }
    // Characters per line of the Chinese tabs less one (the usable width over the width of "一"), and the
    // usable width in pixels.
    int CharsPerLine() const { return m_charsPerLine; }
    int UsableWidth() const { return m_usableWidth; }
    const QuickSymbols& WorkingCopy() const { return m_work; }

private:
    void BuildGrid(int tab);
    // The selected symbol of the shown grid into entry `index` of the working copy; false when none is
    // selected.
    bool ReadSymbol(int index);
    void OnQuickButton(int index);
    void OnDefaults();
    void OnInsert();
    std::intptr_t DrawFace(const FlatButtonFace& face);

    QuickSymbols m_work{};
    std::array<CSymbolGridEdit, kSymbolTabCount> m_grids;
    std::array<CQuickSymbolButton, kQuickButtonCount> m_buttons;
    Font m_chinese;
    std::array<Font, 4> m_western;
    int m_tab = 0;
    int m_usableWidth = 0;
    int m_charsPerLine = 1;
    int m_lineHeight = 1;
};
