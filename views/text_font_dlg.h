#pragma once
// The text window's font dialog (148): the font kind by four radios (the stock fonts, "Courier", the Song
// face, the Hei face), and the size for the kind: one of four stock fonts, a point size from the Courier
// list, or a pixel size of 12 to 48 typed or stepped in the edit of the Song or the Hei face.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/api/dialog.h"

inline constexpr int IDD_TEXT_FONT = 148;
inline constexpr int IDC_FONT_COURIER_SIZES = 1033;
inline constexpr int IDC_FONT_HEI_SPIN = 1037;
inline constexpr int IDC_FONT_STOCK = 1041;
inline constexpr int IDC_FONT_COURIER = 1042;
inline constexpr int IDC_FONT_SONG = 1043;
inline constexpr int IDC_FONT_SONG_SIZE = 1044;
inline constexpr int IDC_FONT_HEI = 1045;
inline constexpr int IDC_FONT_HEI_SIZE = 1046;
inline constexpr int IDC_FONT_SONG_SPIN = 1047;
inline constexpr int IDC_FONT_STOCK_1 = 1048;
inline constexpr int IDC_FONT_STOCK_3 = 1051;
inline constexpr int IDC_FONT_STOCK_2 = 1052;
inline constexpr int IDC_FONT_STOCK_4 = 1053;

inline constexpr int kTextFontMinSize = 12;
inline constexpr int kTextFontMaxSize = 48;

// One face of the family a font name enumerates to.
struct FontFaceInfo {
    enum class Type { TrueType, Raster, Other };
    Type type = Type::TrueType;
    // A raster face's cell height and internal leading, in pixels.
    int cellHeight = 0;
    int internalLeading = 0;
};

// One entry of the Courier size list: the point size as text and the size in twips.
struct FontSizeEntry {
    std::string text;
    int twips = 0;
    friend bool operator==(const FontSizeEntry&, const FontSizeEntry&) = default;
};

// The size list of a family: the 17 standard sizes as soon as a scalable face (TrueType, or neither TrueType
// nor raster) comes; until then each raster face's point size, (twips + 5) / 20 with twips = (cell height -
// internal leading) x 1440 / pixels per inch, once per text, kept in order of twips.
std::vector<FontSizeEntry> FontSizeList(std::span<const FontFaceInfo> faces, int pixelsPerInch);

// The layout of dialog 148.
DialogDesc TextFontLayout();

class CTextFontDlg : public Dialog {
public:
    // The font value to start from (high byte the kind, low byte the size) and the faces "Courier" enumerates
    // to on the dialog's device.
    CTextFontDlg(std::uint16_t font, std::vector<FontFaceInfo> courierFaces, int pixelsPerInch,
                 MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Takes the size of the chosen kind; the dialog closes in any case.
    void OnOK() override;

    // The font value: the kind of the checked radio with size 0 while the dialog runs, the chosen size after
    // OK.
    std::uint16_t m_wFont;
    // 1 when OK found a size.
    int m_bChanged = 0;

private:
    void Arrange();
    // A spin click: the number in the edit grows by one for a delta of 0 or below, else shrinks by one,
    // held to 12-48.
    void Step(int edit);
    // The range check of an edit as it loses the focus: outside 12-48 the message and the nearest limit.
    void CheckRange(int edit);

    std::vector<FontFaceInfo> m_courierFaces;
    int m_nPixelsPerInch;
};
