#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class SettingsStore;

// Names under which the two records live in the settings store.
constexpr char SETTINGS_REGISTRY_KEY[] = "ZOLT80 REGISTRY KEY";
constexpr char SETTINGS_APPLICATION[] = "ZOLT98";
constexpr char SETTINGS_SECTION[] = "SysInfo";
constexpr char SYSTEM_SETTINGS_VALUE[] = "SysInfoSave";
constexpr char VIEW_SETTINGS_VALUE[] = "OtherRqSaveInfo";

// Both stored records carry this value in clear; a record with another value is not taken.
constexpr std::uint32_t SETTINGS_MAGIC = 0x5A4C0B;

constexpr std::size_t SYSTEM_SETTINGS_SIZE = 5200;
constexpr std::size_t VIEW_SETTINGS_SIZE = 88;

// A font-name slot: a zero-terminated string of at most 30 bytes.
constexpr std::size_t FONT_NAME_SLOT = 31;
constexpr std::size_t CHINESE_FONT_COUNT = 52;
constexpr std::size_t WESTERN_FONT_COUNT = 25;
constexpr std::size_t QUICK_SYMBOL_COUNT = 19;
constexpr std::size_t TEMPLATE_NAME_SIZE = 260;

using FontNameSlot = std::array<char, FONT_NAME_SLOT>;

// One font-name pair: the face name the print font is drawn with, and its label "letter:name" (the letter the
// print-control codes use; labels without a letter name spare slots).
struct FontNamePair {
    FontNameSlot face;
    FontNameSlot label;
};
static_assert(sizeof(FontNamePair) == 2 * FONT_NAME_SLOT);

using FontNameTable = std::span<FontNamePair>;

// A slot's name: its bytes up to the terminating zero (all of them when there is none).
std::string_view SlotText(const FontNameSlot& slot);
// Puts the name into the slot, zero-filled behind it; false (the slot unchanged) for a name longer than 30
// bytes.
bool SetSlotText(FontNameSlot& slot, std::string_view name);

// A quick symbol: kind 0 empty, 1 to 8 the symbol dialog's tabs; the two bytes of the character in text
// order.
struct QuickSymbol {
    std::uint16_t kind;
    std::array<std::uint8_t, 2> bytes;
};

using QuickSymbols = std::array<QuickSymbol, QUICK_SYMBOL_COUNT>;

// The lasting options of the editor: font-name tables, page-window display options, default template,
// auto-save interval, last dialog tabs and the quick symbols. Its stored form is 5200 bytes, little-endian,
// field by field in the order below (offsets given at each field).
class CSystemSettings {
public:
    CSystemSettings();

    // Both font-name tables cleared and filled with the built-in pairs.
    void LoadDefaultFontNames();
    // The quick symbols set to the built-in 19 entries.
    void ResetQuickSymbols();

    // The stored form of the record (before scrambling); the key field is written as it stands.
    std::array<std::uint8_t, SYSTEM_SETTINGS_SIZE> ToStoredForm() const;
    // Takes every field from offset 4 on out of a stored form, then puts back the magic.
    void FromStoredForm(std::span<const std::uint8_t, SYSTEM_SETTINGS_SIZE> bytes);
    // Gives every field that holds no valid value its default: strings not terminated within their slots,
    // zoom outside 100-2000, zero or negative divisors, enumerations and switches out of range.
    void RepairFields();

    std::uint32_t m_nMagic;                                       // 4
    std::array<FontNamePair, CHINESE_FONT_COUNT> m_ChineseFonts;  // 8
    std::array<FontNamePair, WESTERN_FONT_COUNT> m_WesternFonts;  // 3232
    std::uint32_t m_nKey;                                         // 4784, scramble key in clear
    std::int32_t m_nWindowKind;  // 4788: 1 a document frame shows its page window alone, 0 the text window
    std::int32_t m_nViewMode;    // 4792: 1 normal page (body only), 0 paper mode
    std::int32_t m_nPageMargin;  // 4796: pixels around all pages
    std::int32_t m_nPageGap;     // 4800: further pixels around each sheet in paper mode
    std::int32_t m_bShowRulers;  // 4804
    std::int32_t m_nRulerSize;   // 4808: pixels
    std::int32_t m_bShowScrollBars;      // 4812
    std::int32_t m_nScrollUnit;          // 4816: pixels per scroll unit
    std::int32_t m_nRulerUnit;           // 4820: 1 mm, 2 cm, 3 inch, 4 point
    std::int32_t m_nSnapStep;            // 4824: object grid in 0.1 mm
    std::int32_t m_nPrintPropertiesTab;  // 4828
    std::int32_t m_nPageSetupTab;        // 4832
    std::int32_t m_nSymbolTab;           // 4836
    std::int32_t m_nZoomX;               // 4840: per mille, 100 to 2000
    std::int32_t m_nZoomY;               // 4844
    std::int32_t m_nFitMode;             // 4848: 0 none, 1 page width, 2 page height
    std::uint32_t m_nAutoSaveInterval;   // 4852: milliseconds
    std::int32_t m_nDefaultTemplate;     // 4856: 0 none, -1 blank text, -2 blank page, 1 the named file
    std::array<char, TEMPLATE_NAME_SIZE> m_szDefaultTemplate;  // 4860: zero-terminated name in TEMPLATE
    std::uint16_t m_wReserved;                                 // 5120, not interpreted
    QuickSymbols m_QuickSymbols;  // 5124: entry 0 the one inserted last, 1-18 the dialog's buttons
};

// The text window's display options and the main window placement; stored form 88 bytes.
class ViewSettings {
public:
    ViewSettings();

    std::array<std::uint8_t, VIEW_SETTINGS_SIZE> ToStoredForm() const;
    void FromStoredForm(std::span<const std::uint8_t, VIEW_SETTINGS_SIZE> bytes);
    void RepairFields();

    std::uint32_t m_nMagic;               // 0
    std::array<char, 45> m_szPlacement;   // 4: "%u,%u,%u,%u,%u" zoomed, left, top, right, bottom
    std::array<char, 7> m_szScreenWidth;  // 49: measured screen width in millimetres as text
    std::uint32_t m_nKey;                 // 56, scramble key in clear
    std::uint32_t m_nReserved;            // 60, not interpreted
    std::uint16_t m_wTextFont;            // 64: high byte font kind, low byte size
    std::uint16_t m_wPrevTextFont;        // 66: the font before the last change
    std::uint8_t m_nColorScheme;          // 68: 1-9 or 15
    std::int32_t m_bShowGrid;             // 72
    std::int32_t m_bShowRuler;            // 76
    std::int32_t m_bShowStatusColumn;     // 80
    std::int32_t m_bShowScrollBars;       // 84
};

// The two process-wide records, built with their defaults on first use (the start-up sequence touches them
// before the application object is made).
CSystemSettings& theSystemSettings();
ViewSettings& theViewSettings();

// Fills the table with the built-in pairs, the Western ones when western is non-zero, else the Chinese ones;
// the table is cleared first and pairs beyond its end are left out.
void GetDefaultFontNames(FontNameTable table, int western);
void GetDefaultQuickSymbols(QuickSymbols& symbols);

// Scrambles or unscrambles the bytes in place: byte n - 1 (n from 1) is XORed with byte (n mod 4) of the key,
// the key's bytes taken lowest first. Applying it twice with the same key restores the bytes.
void XorWithKey(std::span<std::uint8_t> bytes, std::uint32_t key);

// Reads both records from the store into theSystemSettings and theViewSettings. Nothing is read while Shift
// is held. Each record is taken only when its length and magic are right; a taken record's invalid fields get
// their defaults, and a missing or foreign record leaves the defaults.
void LoadSystemSettings(SettingsStore& store);
// Writes both records scrambled with keys from the tick count. Nothing is written while Shift is held.
void SaveSystemSettings(SettingsStore& store);
