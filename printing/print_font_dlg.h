#pragma once
// The print font dialog (140): picks one of the print fonts of the Chinese or the Western table and inserts its
// code character, and edits the table's mapping of each print font to an installed face in place. The list
// shows every print font with its face ("S:宋体 (宋体)"); typing a font's letter inserts it at once; the combo
// below offers the installed families (Chinese: those covering Simplified Chinese) and writes what is chosen
// or typed into the selected entry. A changed mapping sets kPrintCodeFontsChanged, also when the dialog is
// cancelled, so that every open document is laid out again with the faces it now prints with.

#include <array>
#include <cstdint>
#include <string>

#include "controls/font_name_combo_box.h"
#include "controls/type_ahead_list_box.h"
#include "document/print_code_result.h"
#include "platform/api/dialog.h"
#include "printing/code_sample_static.h"
#include "textlib/settings_records.h"

class CZOLTDoc;

inline constexpr int IDD_PRINT_FONT = 140;
inline constexpr int IDC_FONT_MAP_LIST = 1005;
inline constexpr int IDC_FONT_PRINT_NAME = 1006;
inline constexpr int IDC_FONT_FACE = 1007;
inline constexpr int IDC_FONT_SAMPLE = 1008;
inline constexpr int IDC_FONT_CONFIRM = 6;
inline constexpr int IDC_FONT_RESTORE = 1049;

// The face an entry takes when the face it names is not installed: "宋体".
inline constexpr const char* kFallbackPrintFace = "\xCB\xCE\xCC\xE5";

// True for the entries whose face cannot be changed: entry 0 of either table, and the Western entries 10
// ("K:标准西体") and 21 to 24 (the symbol fonts).
bool IsFixedFontEntry(bool western, int entry);
// The catalogue-order code character of a print font: 0x91 (Chinese) or 0x96 (Western), then 0x80 + entry.
std::array<std::uint8_t, 2> PrintFontCode(bool western, int entry);
// A list item: the print font's name, " (", the face or "空" when it is empty, and ")".
std::string FontMapItemText(const FontNamePair& pair);

class CPrintFontDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    CPrintFontDlg(CZOLTDoc& doc, bool western, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool MappingChanged() const { return m_mappingChanged; }
    const std::string& SampleLine() const { return m_sample.m_sample[0]; }

private:
    void FillList();
    void OnSelectionChanged();
    void OnFaceEdited(std::string text);
    void OnConfirm();
    void OnRestore();
    FontNameTable Table() const;

    CFontNameComboBox m_combo;
    CCodeSampleStatic m_sample;
    CTypeAheadListBox m_list;
    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    bool m_western;
    bool m_updating = false;
    bool m_mappingChanged = false;
};

// Connects the print-code hub's two font buttons to the dialog: "&A:选字体" the Chinese fonts, "&F:西文字体"
// the Western ones.
void InstallPrintFontDialogs();
