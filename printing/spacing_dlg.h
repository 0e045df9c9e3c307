#pragma once
// The numeric value dialog (153) of the print-code hub: one signed number made into a line-spacing,
// character-spacing, raise or back-step code character, with a sample of its effect while the number is
// edited. The number is read as atoi reads it, the spin steps it by one without a range, and it is clamped to
// the mode's range only when the code is built; OK stores the code in the document's print-code result.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/print_code_result.h"
#include "platform/api/dialog.h"
#include "printing/code_sample_static.h"

class CZOLTDoc;

inline constexpr int IDD_SPACING = 153;
inline constexpr int IDC_SPACING_SAMPLE = 1008;
inline constexpr int IDC_SPACING_PROMPT = 1081;
inline constexpr int IDC_SPACING_VALUE = 1083;
inline constexpr int IDC_SPACING_SPIN = 1084;

enum SpacingMode {
    kSpacingLines = 1,
    kSpacingCharacters = 2,
    kSpacingRaise = 3,
    kSpacingBackStep = 4,
};

// The code character (catalogue order) of a number in a mode, the number clamped to the mode's range: line
// spacing -63..127 (9B 80+v from 0, 88 7F-v below), character spacing and raise -63..64 (99 / 98, v + BF),
// back-step 0..127 (97 80+v). {0, 0} for another mode.
std::array<std::uint8_t, 2> SpacingCode(int mode, int value);
// The sample lines of a mode's code (text order): line spacing two numbered lines, character spacing one,
// raise and back-step the sample text with its characters raised or moved back, in colour.
std::array<std::string, 2> SpacingSample(int mode, std::array<std::uint8_t, 2> code);

class CSpacingDlg : public Dialog {
public:
    // The code the dialog built; length 0 when it built none.
    const PrintCodeResult& BuiltCode() const { return m_result; }
    // Takes the mode's title, prompt and starting value; the caller may change them before the dialog runs.
    CSpacingDlg(CZOLTDoc& doc, int mode, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    const CCodeSampleStatic& Sample() const { return m_sample; }

    std::string m_title;
    std::string m_prompt;
    int m_start = 0;

private:
    std::array<std::uint8_t, 2> Code() const;
    void RefreshSample();

    CZOLTDoc& m_doc;
    PrintCodeResult m_result;
    int m_mode;
    CCodeSampleStatic m_sample;
};
