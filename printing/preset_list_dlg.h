#pragma once
// The preset list (163): the presets of one group of the code text table, each "A:" + its label, with a
// sample of the preset's code. Kinds: 0 shadows, 1 foreground gradients, 2 background gradients, 3 foreground
// pictures, 4 background pictures, 5 rectangle gradient fills. OK, a double click or the item's letter
// chooses: kinds 0-4 leave the preset's code in the document's print-code result, kind 5 builds the preset
// number for the caller. "自定义..." builds a command of one's own through the gradient or picture dialog.

#include <string>

#include "controls/type_ahead_list_box.h"
#include "document/print_code_result.h"
#include "platform/api/dialog.h"
#include "printing/print_code_sample.h"

class CZOLTDoc;

inline constexpr int IDD_PRESET_LIST = 163;
// The preset lists and the custom buttons of the preset and border dialogs.
inline constexpr int IDC_PRESET_LIST = 1104;
inline constexpr int IDC_CUSTOM = 3;
inline constexpr int kPresetKindCount = 6;

enum PresetKind {
    kPresetShadow = 0,
    kPresetForegroundGradient = 1,
    kPresetBackgroundGradient = 2,
    kPresetForegroundPicture = 3,
    kPresetBackgroundPicture = 4,
    kPresetRectGradient = 5
};

// The first row of the code text table a kind lists (31 rows from it).
int PresetFirstRow(int kind);

class CPresetListDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    CPresetListDlg(CZOLTDoc& doc, int kind, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Kind 5 after OK: the preset number (row - 96) or the custom gradient's parameter text.
    const std::string& GetText() const { return m_text; }
    const std::string& SampleLine() const { return m_sample.m_sample[0]; }

private:
    void RefreshSample();
    void OnCustom();

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    int m_kind;
    std::string m_text;
    CTypeAheadListBox m_list;
    CCodeSampleStatic m_sample;
};
