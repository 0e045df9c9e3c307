/*
 * Builds and runs a tabbed character map in which a symbol is picked from a grid or by a
 * quick-symbol key. Edits go to m_work, a copy of the settings record taken in OnInitDialog: entry
 * 0 is the symbol to insert, entries 1 to 18 belong to the buttons. The copy reaches the settings
 * through OnInsert, QuickKey and OnOK; closing by Cancel drops it. OnInitDialog makes and measures
 * the fonts before it calls ShowTab, because ShowTab has BuildGrid fill a grid the first time its
 * tab is shown, and BuildGrid needs those measures. Grids and buttons hand keys back to QuickKey.
 */
#include "printing/symbol_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/control_messages.h"
#include "platform/api/graphics.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr const char* kOne = "\xD2\xBB";           // 一
// Listed in tab order, the same order as kSymbolGridIds. The digit at the end of the last four
// stands in a literal of its own because a hex escape takes in every hex digit that follows it.
constexpr std::array<const char*, kSymbolTabCount> kTabTexts = {
    "\xB7\xFB\xBA\xC5(GB)",                // 符号(GB)
    "\xB7\xFB\xBA\xC5(GBK)",               // 符号(GBK)
    "\xBA\xBA\xD7\xD6(GB)",                // 汉字(GB)
    "\xBA\xBA\xD7\xD6(GBK)",               // 汉字(GBK)
    "\xCE\xF7\xCC\xE5\xB7\xFB\xBA\xC5""1",  // 西体符号1
    "\xCE\xF7\xCC\xE5\xB7\xFB\xBA\xC5""2",  // 西体符号2
    "\xCE\xF7\xCC\xE5\xB7\xFB\xBA\xC5""3",  // 西体符号3
    "\xCE\xF7\xCC\xE5\xB7\xFB\xBA\xC5""4",  // 西体符号4
};
// The position in this string ties a key to its button: character i labels button i and stands for
// entry i + 1 of the working copy. It must hold kQuickButtonCount characters.
constexpr const char* kQuickKeys = "123456789ABCDEFGHI";

constexpr int kGridLeft = 10;
constexpr int kGridTop = 22;
constexpr int kGridWidth = 254;
constexpr int kGridHeight = 160;

// Gives an empty Font when there is no graphics system, so callers test the font before they
// select it.
Font MakeFont(std::string_view face, int height) {
    if (!HasGraphics()) {
        return {};
    }
    FontDesc desc;
    desc.faceName = std::string(face);
    desc.height = height;
    return GetGraphics().Fonts().CreateFont(desc);
}

// The bytes an entry shows: both for the Chinese tabs, the first for the Western ones.
std::string SymbolText(const QuickSymbol& symbol) {
    const char first = static_cast<char>(symbol.bytes[0]);
    if (symbol.kind > kChineseSymbolTabs) {
        return std::string(1, first);
    }
    return std::string{first, static_cast<char>(symbol.bytes[1])};
}

}  // namespace

// The reference is to a function-local static, so ShowTab's assignment through it outlives the
// dialog and the next one opens on the same tab.
int& theLastSymbolTab() {
    static int tab = 0;
    return tab;
}

DialogDesc SymbolDialogLayout() {
    DialogDesc d;
    d.resourceId = IDD_SYMBOL;
    d.caption = "\xB2\xE5\xC8\xEB\xB7\xFB\xBA\xC5";  // 插入符号
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {364, 214};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    d.controls.push_back(MakeControl(K::Tab, IDC_SYMBOL_TABS, "", 6, 6, 262, 182, stop));
    // All grids share one rectangle and start hidden; ShowTab makes exactly one of them visible.
    for (const int id : kSymbolGridIds) {
        d.controls.push_back(MakeControl(K::OwnerStatic, id, "", kGridLeft, kGridTop, kGridWidth, kGridHeight,
                                         stop | kStyleBorder | kStyleVScroll | kStyleHidden));
    }
    // 常用符号表
    d.controls.push_back(MakeControl(K::Static, IDC_STATIC, "\xB3\xA3\xD3\xC3\xB7\xFB\xBA\xC5\xB1\xED", 276, 8,
                                     80, 10));
    // Two columns of nine: button 0 is at (276, 20), button 8 at (276, 164), and button 9 starts
    // the second column at (318, 20).
    for (int i = 0; i < kQuickButtonCount; ++i) {
        const std::string caption = std::string("&") + kQuickKeys[i] + ":";
        d.controls.push_back(MakeControl(K::OwnerButton, IDC_SYMBOL_FIRST_BUTTON + i, caption,
                                         276 + (i / 9) * 42, 20 + (i % 9) * 18, 40, 17, stop));
    }
    // 恢复默认常用符号(&T)
    d.controls.push_back(MakeControl(
        K::PushButton, IDC_SYMBOL_DEFAULTS,
        "\xBB\xD6\xB8\xB4\xC4\xAC\xC8\xCF\xB3\xA3\xD3\xC3\xB7\xFB\xBA\xC5(&T)", 6, 194, 96, 14, stop));
    d.controls.push_back(MakeControl(K::PushButton, kSymbolInsert, "\xB2\xE5\xC8\xEB(&N)", 186, 194, 54, 14,
                                     stop | kStyleDefault));                                          // 插入(&N)
    d.controls.push_back(MakeControl(K::PushButton, IDOK, "\xC8\xB7\xB6\xA8", 246, 194, 54, 14, stop));  // 确定
    d.controls.push_back(MakeControl(K::PushButton, IDCANCEL, "\xC8\xA1\xCF\xFB", 304, 194, 54, 14, stop));  // 取消
    return d;
}

CSymbolDlg::CSymbolDlg(MessageTarget* parent) : Dialog(SymbolDialogLayout(), parent) {
    OnCommand(IDC_SYMBOL_TABS, Notify::SelChange, [this] { ShowTab(GetCurSel(IDC_SYMBOL_TABS)); });
    // Handlers get the entry number, which is one more than the button number because entry 0 is
    // kept for the symbol to insert.
    for (int i = 0; i < kQuickButtonCount; ++i) {
        OnCommand(IDC_SYMBOL_FIRST_BUTTON + i, Notify::Clicked, [this, i] { OnQuickButton(i + 1); });
    }
    OnCommand(IDC_SYMBOL_DEFAULTS, Notify::Clicked, [this] { OnDefaults(); });
    OnCommand(kSymbolInsert, Notify::Clicked, [this] { OnInsert(); });
    // wParam carries a pointer to the face to draw; a null pointer is answered with 0, as DrawFace
    // answers a button it does not draw.
    OnMessage(DrawButtonMessage(), [this](const Message& m) -> std::intptr_t {
        const auto* face = reinterpret_cast<const FlatButtonFace*>(m.wParam);
        return face != nullptr ? DrawFace(*face) : 0;
    });
    for (CSymbolGridEdit& grid : m_grids) {
        grid.onDoubleClick = [this] { OnInsert(); };
        grid.onKey = [this](int key) { return QuickKey(key); };
    }
    for (CQuickSymbolButton& button : m_buttons) {
        button.m_owner = this;
    }
}

bool CSymbolDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Work on a copy so that changes to the buttons can still be cancelled.
    m_work = theSystemSettings().m_QuickSymbols;
    for (const char* text : kTabTexts) {
        AddString(IDC_SYMBOL_TABS, text);
    }
    m_chinese = MakeFont(kSong, kSymbolChineseHeight);
    // The four Western tabs take their faces from settings slots 21 to 24.
    for (std::size_t i = 0; i < m_western.size(); ++i) {
        m_western[i] = MakeFont(SlotText(theSystemSettings().m_WesternFonts[kFirstSymbolWesternFont + i].face),
                                kSymbolWesternHeight);
        if (!m_western[i]) {
            // A face that cannot be made falls back to the first Western face, as the text does.
            m_western[i] = MakeFont(SlotText(theSystemSettings().m_WesternFonts[0].face), kSymbolWesternHeight);
        }
    }
    for (int tab = 0; tab < kSymbolTabCount; ++tab) {
        CSymbolGridEdit& grid = Grid(tab);
        grid.SetDoubleByte(IsDoubleByteSymbolTab(tab));
        // The font has to be set before BuildGrid runs, which measures the Western advances with
        // GridFont().
        grid.SetGridFont(IsDoubleByteSymbolTab(tab) ? m_chinese
                                                    : m_western[static_cast<std::size_t>(tab - kChineseSymbolTabs)]);
        SubclassDlgItem(kSymbolGridIds[static_cast<std::size_t>(tab)], grid);
    }
    for (int i = 0; i < kQuickButtonCount; ++i) {
        CFlatButton& button = m_buttons[static_cast<std::size_t>(i)];
        button.m_ownerFace = 1;
        SubclassDlgItem(IDC_SYMBOL_FIRST_BUTTON + i, button);
    }
    // The usable width leaves the scroll bar and a margin; n characters of "一" fit into it.
    m_usableWidth = GetItemRect(kSymbolGridIds[0]).Width() - kSymbolGridScrollWidth - 10;
    // Stays 0 when nothing can be measured; the line below then falls back to one character
    // instead of dividing by zero.
    int one = 0;
    if (HasGraphics()) {
        std::unique_ptr<DeviceContext> dc = GetGraphics().CreateScreenDC();
        if (dc && m_chinese) {
            dc->SelectFont(m_chinese);
            one = dc->GetTextExtent(kOne).cx;
            // Two pixels more than the font: the grid draws its text one pixel down, which leaves
            // one free above and one below.
            m_lineHeight = dc->GetTextMetrics().height + 2;
        }
    }
    // With a usable width of 250 and a character 21 wide this gives 11, and BuildGrid then puts 12
    // on a line.
    m_charsPerLine = std::max(one > 0 ? m_usableWidth / one : 1, 1);
    const int tab = std::clamp(theLastSymbolTab(), 0, kSymbolTabCount - 1);
    SetCurSel(IDC_SYMBOL_TABS, tab);
    ShowTab(tab);
    // ShowTab has already put the focus on a grid, the case in which a dialog procedure answers
    // false here.
    return false;
}

// Turns the tab's characters into lines closed by CR LF and hands them to the grid with the
// measures it needs to place them: one cell width for double-byte tabs, a table of advances by
// byte value for Western ones.
void CSymbolDlg::BuildGrid(int tab) {
    CSymbolGridEdit& grid = Grid(tab);
    const std::string characters = SymbolTabCharacters(tab);
    std::string text;
    if (IsDoubleByteSymbolTab(tab)) {
        // Every full line holds n + 1 characters; their cells share the width between the margin and the
        // scroll bar, so a line never runs under the bar.
        const int perLine = m_charsPerLine + 1;
        text.reserve(characters.size() + characters.size() / static_cast<std::size_t>(perLine) + 2);
        int counter = 0;
        for (std::size_t at = 0; at < characters.size(); at += 2) {
            text.append(characters, at, 2);
            // The break comes after character n + 1: with m_charsPerLine 11 the counter reaches 12
            // at the twelfth character, writes the break and starts again.
            if (++counter > m_charsPerLine) {
                text += "\r\n";
                counter = 0;
            }
        }
        // A last line that is exactly full already ends in a break; a second one would add an
        // empty line to the grid.
        if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
            text += "\r\n";
        }
        // The usable width plus 10 is the item's width without the scroll bar. Division rounds
        // down, so the cells together never exceed the space after the margin.
        const int cell = (m_usableWidth + 10 - kSymbolGridMargin) / perLine;
        grid.SetText(std::move(text), m_lineHeight, cell);
        return;
    }
    // Western tabs break lines by running width.
    std::vector<int> advances(256, 0);
    // Each Western font has its own height; the member keeps that of the Chinese font, which the
    // double-byte tabs use.
    int lineHeight = m_lineHeight;
    if (HasGraphics()) {
        std::unique_ptr<DeviceContext> dc = GetGraphics().CreateScreenDC();
        if (dc && grid.GridFont()) {
            dc->SelectFont(grid.GridFont());
            for (const char c : characters) {
                advances[static_cast<unsigned char>(c)] = dc->GetCharWidth(static_cast<unsigned char>(c));
            }
            lineHeight = dc->GetTextMetrics().height + 2;
        }
    }
    // The running width counts each character before it is written; a character that reaches the usable
    // width starts the next line, so its width starts that line's count.
    int running = 0;
    for (const char c : characters) {
        const int advance = advances[static_cast<unsigned char>(c)];
        running += advance;
        // With a usable width of 100 and characters 30 wide the count runs 30, 60, 90, 120: the
        // fourth character starts a new line, whose count begins at 30.
        if (running >= m_usableWidth) {
            text += "\r\n";
            running = advance;
        }
        text += c;
    }
    text += "\r\n";
    grid.SetText(std::move(text), lineHeight, 0, std::move(advances));
}

void CSymbolDlg::ShowTab(int tab) {
    if (tab < 0 || tab >= kSymbolTabCount) {
        return;
    }
    m_tab = tab;
    theLastSymbolTab() = tab;
    for (int other = 0; other < kSymbolTabCount; ++other) {
        ShowItem(kSymbolGridIds[static_cast<std::size_t>(other)], other == tab);
    }
    // A grid is filled once; later visits to its tab reuse the text.
    if (!Grid(tab).IsBuilt()) {
        BuildGrid(tab);
    }
    // The selection must be back at 0 before the focus moves. OnSetFocus may then select the first
    // cell, and the SelectCellBeforeStart call below selects that same cell again rather than
    // stepping back from an old position.
    for (CSymbolGridEdit& grid : m_grids) {
        grid.SetSel(0, 0);
    }
    GotoDlgCtrl(kSymbolGridIds[static_cast<std::size_t>(tab)]);
    Grid(tab).SelectCellBeforeStart();
}

bool CSymbolDlg::ReadSymbol(int index) {
    const std::string symbol = Grid(m_tab).SelectedSymbol();
    if (symbol.empty()) {
        return false;
    }
    QuickSymbol& entry = m_work[static_cast<std::size_t>(index)];
    // Kinds count from 1: tab 0 stores 1, and tab 4, the first Western one, stores 5, which
    // DrawFace maps back to m_western[0].
    entry.kind = static_cast<std::uint16_t>(m_tab + 1);
    entry.bytes[0] = static_cast<std::uint8_t>(symbol[0]);
    // A single-byte symbol clears the second byte, so nothing of the entry's former symbol
    // remains.
    entry.bytes[1] = symbol.size() > 1 ? static_cast<std::uint8_t>(symbol[1]) : 0;
    return true;
}

// Puts the selected symbol on the button that was clicked, in the working copy only. With nothing
// selected the entry stays as it was. The focus returns to the grid so that the keyboard goes on
// moving there.
void CSymbolDlg::OnQuickButton(int index) {
    ReadSymbol(index);
    InvalidateItem(IDC_SYMBOL_FIRST_BUTTON + index - 1);
    GotoDlgCtrl(kSymbolGridIds[static_cast<std::size_t>(m_tab)]);
}

void CSymbolDlg::OnDefaults() {
    GetDefaultQuickSymbols(m_work);
    for (int i = 0; i < kQuickButtonCount; ++i) {
        InvalidateItem(IDC_SYMBOL_FIRST_BUTTON + i);
    }
}

// Stores the whole working copy, so changed buttons are kept along with the symbol to insert.
// Without a selection the dialog stays open.
void CSymbolDlg::OnInsert() {
    if (ReadSymbol(0)) {
        theSystemSettings().m_QuickSymbols = m_work;
        EndDialog(kSymbolInsert);
    } else {
        GotoDlgCtrl(kSymbolGridIds[static_cast<std::size_t>(m_tab)]);
    }
}

void CSymbolDlg::OnOK() {
    theSystemSettings().m_QuickSymbols = m_work;
    EndDialog(IDOK);
}

// The dialog comes first: once QuickKey takes a key, the button does not handle it as well.
// Without an owner it acts as a plain flat button.
bool CQuickSymbolButton::PreTranslateKey(int virtualKey) {
    return (m_owner != nullptr && m_owner->QuickKey(virtualKey)) || CFlatButton::PreTranslateKey(virtualKey);
}

// Virtual-key codes of digits and capital letters equal their ASCII codes, so the key is looked up
// directly: '1' gives entry 1, 'A' entry 10, 'I' entry 18. The lower bound matters because strchr
// finds the terminator when asked for 0.
bool CSymbolDlg::QuickKey(int virtualKey) {
    const char* found = virtualKey > 0 && virtualKey < 128 ? std::strchr(kQuickKeys, virtualKey) : nullptr;
    if (found == nullptr || *found == '\0') {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(found - kQuickKeys) + 1;
    if (!IsUsableQuickSymbol(m_work[index])) {
        return false;  // an empty entry lets the key go on
    }
    // Entry 0 has to be filled before the copy is stored, as the caller inserts it from the
    // settings.
    m_work[0] = m_work[index];
    theSystemSettings().m_QuickSymbols = m_work;
    EndDialog(kSymbolInsert);
    return true;
}

// Draws the key label and the entry's current symbol, and returns 1; an id outside the quick
// buttons or a missing context or rectangle gives 0.
std::intptr_t CSymbolDlg::DrawFace(const FlatButtonFace& face) {
    const int index = face.ctlId - IDC_SYMBOL_FIRST_BUTTON + 1;
    if (index < 1 || index > kQuickButtonCount || face.dc == nullptr || face.rect == nullptr) {
        return 0;
    }
    DeviceContext& dc = *face.dc;
    const Rect& r = *face.rect;
    dc.SetBkMode(BkMode::Transparent);
    // The key on the left in the dialog font, the symbol centred.
    const std::string label = std::string("&") + kQuickKeys[index - 1] + ":";
    const Size labelSize = MeasurePrefixedText(dc, label);
    DrawPrefixedText(dc, r.left, r.top + (r.Height() - labelSize.cy) / 2, label);
    const QuickSymbol& symbol = m_work[static_cast<std::size_t>(index)];
    const bool usable = IsUsableQuickSymbol(symbol);
    // The kind serves as a font index only once the entry has passed the usable check; an unusable
    // one shows its dashes in the Chinese font.
    const Font& font = usable && symbol.kind > kChineseSymbolTabs
                           ? m_western[static_cast<std::size_t>(symbol.kind - kChineseSymbolTabs - 1)]
                           : m_chinese;
    const int save = dc.SaveDC();
    if (font) {
        dc.SelectFont(font);
    }
    const std::string text = usable ? SymbolText(symbol) : "--";
    // Measured after the symbol's font is selected, or the centring would be off. RestoreDC then
    // brings the former font back.
    const Size size = dc.GetTextExtent(text);
    dc.TextOut(r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2, text);
    dc.RestoreDC(save);
    return 1;
}
