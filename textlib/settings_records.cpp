/*
 * Holds the editor's lasting options in two process-wide records and moves them between memory and
 * the settings store as byte images of fixed size. Loading checks an image's length and magic,
 * unscrambles it with the key it carries, copies the fields out by offset and then repairs values
 * out of range. Saving lays the fields out, scrambles the whole image and only then writes magic
 * and key over it in clear. The same offset constants serve both directions, so moving or resizing
 * a field changes the stored format.
 */
#include "textlib/settings_records.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/api/key_state.h"
#include "platform/api/settings_store.h"
#include "platform/api/system_clock.h"

namespace {

struct FontNameDefault {
    const char* face;
    const char* label;
};

// Built-in font-name pairs, GBK.
constexpr FontNameDefault kChineseDefaults[] = {
    {"\xcb\xce\xcc\xe5", "S:\xcb\xce\xcc\xe5"},
    {"\xb7\xc2\xcb\xce_GB2312", "F:\xb7\xc2\xcb\xce\xcc\xe5"},
    {"\xbf\xac\xcc\xe5_GB2312", "K:\xbf\xac\xcc\xe5"},
    {"\xba\xda\xcc\xe5", "H:\xba\xda\xcc\xe5"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xb1\xea\xcb\xce", "B:\xb1\xea\xcb\xce"},
    {"\xc1\xa5\xca\xe9", "L:\xc1\xa5\xca\xe9"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xd0\xd0\xbf\xac", "X:\xd0\xd0\xbf\xac"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xce\xba\xb1\xae", "W:\xce\xba\xb1\xae"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xcf\xb8\xd4\xb0", "A:\xcf\xb8\xd4\xb0"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xc1\xa5\xca\xe9", "C:\xc1\xa5\xb1\xe4"},
    {"\xcb\xce\xcc\xe5", "D:\xb4\xf3\xba\xda"},
    {"\xcb\xce\xcc\xe5", "E:\xd2\xa6\xcc\xe5"},
    {"\xbd\xf0\xc9\xbd\xbc\xf2\xba\xda\xcc\xe5", "G:\xc3\xc0\xba\xda"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xb1\xea\xcb\xce", "I:\xcb\xce\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xb7\xc2\xcb\xce", "J:\xb7\xc2\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xbf\xac\xcc\xe5", "M:\xbf\xac\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xba\xda\xcc\xe5", "N:\xba\xda\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xcf\xb8\xd4\xb0", "O:\xd4\xb0\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xd7\xdb\xd2\xd5", "P:\xd7\xdb\xd2\xd5"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xc1\xa5\xca\xe9", "Q:\xb1\xe4\xb7\xb1"},
    {"\xcb\xce\xcc\xe5", "R:\xb4\xf3\xb7\xb1"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xce\xba\xb1\xae", "T:\xce\xba\xb7\xb1"},
    {"\xcb\xce\xcc\xe5", "U:\xb4\xd6\xbf\xac"},
    {"\xbd\xf0\xc9\xbd\xb7\xb1\xe7\xfa\xe7\xea", "V:\xe7\xfa\xe7\xea"},
    {"\xcb\xce\xcc\xe5", "Y:\xd6\xd0\xd4\xb0"},
    {"\xcb\xce\xcc\xe5", "Z:\xb4\xd6\xd4\xb0"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "27"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "28"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "29"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "30"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "31"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "32"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "33"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "34"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "35"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "36"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "37"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "38"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "39"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "40"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "41"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "42"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "43"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "44"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "45"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "46"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "47"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "48"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "49"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "50"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "51"},
    {"\xcb\xce\xcc\xe5",
     "\xd7\xd6\xcc\xe5"
     "52"},
};

// A literal is split where a digit or A to F follows an escape, because a hex escape takes in
// every hex digit behind it: "\xe5" "0" is two characters, while "\xe50" would be one escape too
// large for a char. G to J need no split.
constexpr FontNameDefault kWesternDefaults[] = {
    {"Times New Roman",
     "0:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "0"},
    {"Courier New",
     "1:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "1"},
    {"Arial",
     "2:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "2"},
    {"Verdana",
     "3:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "3"},
    {"Times New Roman",
     "4:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "4"},
    {"Comic Sans MS",
     "5:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "5"},
    {"Times New Roman",
     "6:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "6"},
    {"Times New Roman",
     "7:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "7"},
    {"Times New Roman",
     "8:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "8"},
    {"Times New Roman",
     "9:\xb1\xe4\xbf\xed\xce\xf7\xcc\xe5"
     "9"},
    {"\xcb\xce\xcc\xe5", "K:\xb1\xea\xd7\xbc\xce\xf7\xcc\xe5"},
    {"\xcb\xce\xcc\xe5",
     "A:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "A"},
    {"\xba\xda\xcc\xe5",
     "B:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "B"},
    {"\xbf\xac\xcc\xe5_GB2312",
     "C:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "C"},
    {"\xb7\xc2\xcb\xce_GB2312",
     "D:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "D"},
    {"Courier New",
     "E:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "E"},
    {"Arial",
     "F:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5"
     "F"},
    {"Verdana", "G:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5G"},
    {"Comic Sans MS", "H:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5H"},
    {"Times New Roman", "I:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5I"},
    {"Times New Roman", "J:\xb6\xa8\xbf\xed\xce\xf7\xcc\xe5J"},
    {"Symbol",
     "R:\xce\xf7\xcc\xe5\xb7\xfb\xba\xc5"
     "1"},
    {"Wingdings",
     "S:\xce\xf7\xcc\xe5\xb7\xfb\xba\xc5"
     "2"},
    {"Wingdings 2",
     "T:\xce\xf7\xcc\xe5\xb7\xfb\xba\xc5"
     "3"},
    {"Wingdings 3",
     "U:\xce\xf7\xcc\xe5\xb7\xfb\xba\xc5"
     "4"},
};

// A table that is too short would leave slots empty and one too long would lose its last pairs,
// both without a sign at run time, so the counts are checked here.
static_assert(std::size(kChineseDefaults) == CHINESE_FONT_COUNT);
static_assert(std::size(kWesternDefaults) == WESTERN_FONT_COUNT);

// Entry 0 empty, entries 1-18 the first tab's ！、，．：；？“”。％◆●№※★▲￥ (lead byte first).
constexpr QuickSymbols kDefaultQuickSymbols = {{
    {0, {0x00, 0x00}}, {1, {0xA3, 0xA1}}, {1, {0xA1, 0xA2}}, {1, {0xA3, 0xAC}}, {1, {0xA3, 0xAE}},
    {1, {0xA3, 0xBA}}, {1, {0xA3, 0xBB}}, {1, {0xA3, 0xBF}}, {1, {0xA1, 0xB0}}, {1, {0xA1, 0xB1}},
    {1, {0xA1, 0xA3}}, {1, {0xA3, 0xA5}}, {1, {0xA1, 0xF4}}, {1, {0xA1, 0xF1}}, {1, {0xA1, 0xED}},
    {1, {0xA1, 0xF9}}, {1, {0xA1, 0xEF}}, {1, {0xA1, 0xF8}}, {1, {0xA3, 0xA4}},
}};

// The view-settings key is derived from the system-settings key; any value would serve.
constexpr std::uint32_t kViewKeyMix = 0x5A4C0B;

// Offsets of the stored system-settings record.
constexpr std::size_t kSysMagic = 4;
constexpr std::size_t kSysChineseFonts = 8;
constexpr std::size_t kSysWesternFonts = 3232;
constexpr std::size_t kSysKey = 4784;
constexpr std::size_t kSysOptions = 4788;  // 18 DWORDs from m_nWindowKind to m_nDefaultTemplate
constexpr std::size_t kSysTemplateName = 4860;
constexpr std::size_t kSysReserved = 5120;
constexpr std::size_t kSysQuickSymbols = 5124;
static_assert(kSysChineseFonts + CHINESE_FONT_COUNT * sizeof(FontNamePair) == kSysWesternFonts);
// 25 pairs of 62 bytes end at 4782; two unused bytes then bring the key to a multiple of 4.
static_assert(kSysWesternFonts + WESTERN_FONT_COUNT * sizeof(FontNamePair) + 2 == kSysKey);
static_assert(kSysOptions + 18 * 4 == kSysTemplateName);
static_assert(kSysTemplateName + TEMPLATE_NAME_SIZE == kSysReserved);
static_assert(kSysQuickSymbols + QUICK_SYMBOL_COUNT * 4 == SYSTEM_SETTINGS_SIZE);

// Offsets of the stored view-settings record.
constexpr std::size_t kViewMagic = 0;
constexpr std::size_t kViewPlacement = 4;
constexpr std::size_t kViewScreenWidth = 49;
constexpr std::size_t kViewKey = 56;
constexpr std::size_t kViewReserved = 60;
constexpr std::size_t kViewTextFont = 64;
constexpr std::size_t kViewPrevTextFont = 66;
constexpr std::size_t kViewColorScheme = 68;
constexpr std::size_t kViewToggles = 72;
static_assert(kViewToggles + 4 * 4 == VIEW_SETTINGS_SIZE);

// Little-endian field access over a stored record.
class RecordBytes {
public:
    // Keeps only a view, so the puts write into the caller's array, which must outlive this
    // object. Each offset plus the field's size must stay within that array.
    explicit RecordBytes(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}

    void PutU16(std::size_t offset, std::uint16_t value) {
        m_bytes[offset] = static_cast<std::uint8_t>(value);
        m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void PutU32(std::size_t offset, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    void PutBytes(std::size_t offset, const void* data, std::size_t size) {
        std::memcpy(m_bytes.data() + offset, data, size);
    }

private:
    std::span<std::uint8_t> m_bytes;
};

std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each byte is widened to 32 unsigned bits first; as a plain int, a byte of 0x80 or more
        // shifted by 24 would reach the sign bit.
        value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    }
    return value;
}

// The bit pattern is kept, so the stored value 0xFFFFFFFE comes back as -2, which
// m_nDefaultTemplate uses.
std::int32_t GetI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(GetU32(bytes, offset));
}

void GetBytes(std::span<const std::uint8_t> bytes, std::size_t offset, void* data, std::size_t size) {
    std::memcpy(data, bytes.data() + offset, size);
}

// Clears the slot first, so the bytes behind the copied name are zero and end it. text must not be
// null, as the view measures it up to its zero.
void CopyName(FontNameSlot& slot, const char* text) {
    slot.fill('\0');
    const std::string_view name(text);
    // A name longer than a slot holds leaves the slot empty.
    if (name.size() < slot.size()) {
        std::copy(name.begin(), name.end(), slot.begin());
    }
}

// A zero anywhere in the array is enough. Text read from a stored image need not have one, and
// code that treats it as a C string would then run past the array.
template <std::size_t N>
bool IsTerminated(const std::array<char, N>& text) {
    return std::find(text.begin(), text.end(), '\0') != text.end();
}

// Both limits belong to the range. A value outside is replaced by the fallback and not moved to
// the nearer limit: a zoom of 5000 becomes 1000, not 2000.
template <typename T>
void KeepInRange(T& value, T low, T high, T fallback) {
    if (value < low || value > high) {
        value = fallback;
    }
}

// The signed options of the system record from m_nWindowKind to m_nFitMode in stored order, so that reading
// and writing walk one list.
template <typename Settings>
auto Options(Settings& s) {
    // These are pointers into s, const ones when s is const. The 16 entries stand for offsets 4788
    // to 4848 in steps of 4; an entry added, dropped or moved shifts the stored place of those
    // behind it.
    return std::array{&s.m_nWindowKind,
                      &s.m_nViewMode,
                      &s.m_nPageMargin,
                      &s.m_nPageGap,
                      &s.m_bShowRulers,
                      &s.m_nRulerSize,
                      &s.m_bShowScrollBars,
                      &s.m_nScrollUnit,
                      &s.m_nRulerUnit,
                      &s.m_nSnapStep,
                      &s.m_nPrintPropertiesTab,
                      &s.m_nPageSetupTab,
                      &s.m_nSymbolTab,
                      &s.m_nZoomX,
                      &s.m_nZoomY,
                      &s.m_nFitMode};
}

bool IsValidTextFont(std::uint16_t font) {
    // The default 0x0310 splits into kind 3 and size 16, and 0x0419 into kind 4 and size 25; both
    // pass the 12 to 48 test.
    const int kind = font >> 8;
    const int size = font & 0xFF;
    switch (kind) {
        case 1:
            return size >= 1 && size <= 4;
        case 2:
            return size >= 1;
        case 3:
        case 4:
            return size >= 12 && size <= 48;
        default:
            return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CSystemSettings

CSystemSettings::CSystemSettings()
    : m_nMagic(SETTINGS_MAGIC),
      m_ChineseFonts{},
      m_WesternFonts{},
      m_nKey(0),
      m_nWindowKind(0),
      m_nViewMode(0),
      m_nPageMargin(10),
      m_nPageGap(5),
      m_bShowRulers(1),
      m_nRulerSize(25),
      m_bShowScrollBars(1),
      m_nScrollUnit(20),
      m_nRulerUnit(1),
      m_nSnapStep(10),
      m_nPrintPropertiesTab(0),
      m_nPageSetupTab(0),
      m_nSymbolTab(0),
      m_nZoomX(1000),
      m_nZoomY(1000),
      m_nFitMode(0),
      m_nAutoSaveInterval(480000),
      m_nDefaultTemplate(0),
      m_szDefaultTemplate{},
      m_wReserved(0),
      m_QuickSymbols{} {
    // The initializers only zero the tables, so both are filled here. RepairFields takes its
    // replacements from an object built this way, so each default set here must itself be valid.
    LoadDefaultFontNames();
    ResetQuickSymbols();
}

void CSystemSettings::LoadDefaultFontNames() {
    GetDefaultFontNames(m_ChineseFonts, 0);
    GetDefaultFontNames(m_WesternFonts, 1);
}

void CSystemSettings::ResetQuickSymbols() {
    GetDefaultQuickSymbols(m_QuickSymbols);
}

std::array<std::uint8_t, SYSTEM_SETTINGS_SIZE> CSystemSettings::ToStoredForm() const {
    // Zeroed so that the bytes no field covers, 0 to 3, 4782 to 4783 and 5122 to 5123, have a
    // fixed value.
    std::array<std::uint8_t, SYSTEM_SETTINGS_SIZE> bytes{};
    RecordBytes record(bytes);
    record.PutU32(kSysMagic, m_nMagic);
    record.PutBytes(kSysChineseFonts, m_ChineseFonts.data(), sizeof m_ChineseFonts);
    record.PutBytes(kSysWesternFonts, m_WesternFonts.data(), sizeof m_WesternFonts);
    record.PutU32(kSysKey, m_nKey);
    std::size_t offset = kSysOptions;
    for (const std::int32_t* option : Options(*this)) {
        record.PutU32(offset, static_cast<std::uint32_t>(*option));
        offset += 4;
    }
    // The loop has moved the offset past 16 options, 4788 + 64 = 4852. The last two DWORDs are
    // written apart because the interval is unsigned and cannot join the list of signed pointers.
    record.PutU32(offset, m_nAutoSaveInterval);
    record.PutU32(offset + 4, static_cast<std::uint32_t>(m_nDefaultTemplate));
    record.PutBytes(kSysTemplateName, m_szDefaultTemplate.data(), m_szDefaultTemplate.size());
    record.PutU16(kSysReserved, m_wReserved);
    // Written field by field to fix the byte order of kind: entry 1 of the built-in set becomes 01
    // 00 A3 A1 at offset 5128.
    for (std::size_t i = 0; i < QUICK_SYMBOL_COUNT; ++i) {
        record.PutU16(kSysQuickSymbols + 4 * i, m_QuickSymbols[i].kind);
        record.PutBytes(kSysQuickSymbols + 4 * i + 2, m_QuickSymbols[i].bytes.data(), 2);
    }
    return bytes;
}

// Expects an image that is already unscrambled and copies its values without judging them, so
// LoadSystemSettings calls RepairFields right after.
void CSystemSettings::FromStoredForm(std::span<const std::uint8_t, SYSTEM_SETTINGS_SIZE> bytes) {
    GetBytes(bytes, kSysChineseFonts, m_ChineseFonts.data(), sizeof m_ChineseFonts);
    GetBytes(bytes, kSysWesternFonts, m_WesternFonts.data(), sizeof m_WesternFonts);
    m_nKey = GetU32(bytes, kSysKey);
    std::size_t offset = kSysOptions;
    for (std::int32_t* option : Options(*this)) {
        *option = GetI32(bytes, offset);
        offset += 4;
    }
    m_nAutoSaveInterval = GetU32(bytes, offset);
    m_nDefaultTemplate = GetI32(bytes, offset + 4);
    GetBytes(bytes, kSysTemplateName, m_szDefaultTemplate.data(), m_szDefaultTemplate.size());
    m_wReserved = GetU16(bytes, kSysReserved);
    for (std::size_t i = 0; i < QUICK_SYMBOL_COUNT; ++i) {
        m_QuickSymbols[i].kind = GetU16(bytes, kSysQuickSymbols + 4 * i);
        GetBytes(bytes, kSysQuickSymbols + 4 * i + 2, m_QuickSymbols[i].bytes.data(), 2);
    }
    // Unscrambling runs over the clear magic as well, so the bytes at offset 4 cannot be relied on
    // and the constant is set instead.
    m_nMagic = SETTINGS_MAGIC;
}

// Each field is checked on its own against a freshly built default record, so one bad value does
// not cost the user the others. Running it again on a repaired record changes nothing.
void CSystemSettings::RepairFields() {
    const CSystemSettings defaults;
    for (std::size_t i = 0; i < CHINESE_FONT_COUNT; ++i) {
        if (!IsTerminated(m_ChineseFonts[i].face)) {
            m_ChineseFonts[i].face = defaults.m_ChineseFonts[i].face;
        }
        if (!IsTerminated(m_ChineseFonts[i].label)) {
            m_ChineseFonts[i].label = defaults.m_ChineseFonts[i].label;
        }
    }
    for (std::size_t i = 0; i < WESTERN_FONT_COUNT; ++i) {
        if (!IsTerminated(m_WesternFonts[i].face)) {
            m_WesternFonts[i].face = defaults.m_WesternFonts[i].face;
        }
        if (!IsTerminated(m_WesternFonts[i].label)) {
            m_WesternFonts[i].label = defaults.m_WesternFonts[i].label;
        }
    }
    KeepInRange(m_nWindowKind, 0, 1, defaults.m_nWindowKind);
    KeepInRange(m_nViewMode, 0, 1, defaults.m_nViewMode);
    // With INT32_MAX as the upper limit only negative values are refused; 0 is a valid margin.
    KeepInRange(m_nPageMargin, 0, INT32_MAX, defaults.m_nPageMargin);
    KeepInRange(m_nPageGap, 0, INT32_MAX, defaults.m_nPageGap);
    KeepInRange(m_bShowRulers, 0, 1, defaults.m_bShowRulers);
    KeepInRange(m_nRulerSize, 1, INT32_MAX, defaults.m_nRulerSize);
    KeepInRange(m_bShowScrollBars, 0, 1, defaults.m_bShowScrollBars);
    KeepInRange(m_nScrollUnit, 1, INT32_MAX, defaults.m_nScrollUnit);
    KeepInRange(m_nRulerUnit, 1, 4, defaults.m_nRulerUnit);
    KeepInRange(m_nSnapStep, 1, INT32_MAX, defaults.m_nSnapStep);
    KeepInRange(m_nPrintPropertiesTab, 0, 3, defaults.m_nPrintPropertiesTab);
    KeepInRange(m_nPageSetupTab, 0, 3, defaults.m_nPageSetupTab);
    KeepInRange(m_nSymbolTab, 0, 7, defaults.m_nSymbolTab);
    KeepInRange(m_nZoomX, 100, 2000, defaults.m_nZoomX);
    KeepInRange(m_nZoomY, 100, 2000, defaults.m_nZoomY);
    KeepInRange(m_nFitMode, 0, 2, defaults.m_nFitMode);
    KeepInRange(m_nDefaultTemplate, -2, 1, defaults.m_nDefaultTemplate);
    if (!IsTerminated(m_szDefaultTemplate)) {
        m_szDefaultTemplate = defaults.m_szDefaultTemplate;
    }
    for (std::size_t i = 0; i < QUICK_SYMBOL_COUNT; ++i) {
        // kind is unsigned, so the upper limit is the only test needed. The whole entry is
        // replaced, so that the kind and its character bytes stay matched; the bytes alone are not
        // checked.
        if (m_QuickSymbols[i].kind > 8) {
            m_QuickSymbols[i] = defaults.m_QuickSymbols[i];
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// ViewSettings

ViewSettings::ViewSettings()
    : m_nMagic(SETTINGS_MAGIC),
      m_szPlacement{'0'},
      m_szScreenWidth{'0'},
      m_nKey(0),
      m_nReserved(0),
      m_wTextFont(0x0310),
      m_wPrevTextFont(0x0419),
      m_nColorScheme(7),
      m_bShowGrid(0),
      m_bShowRuler(1),
      m_bShowStatusColumn(1),
      m_bShowScrollBars(1) {}

std::array<std::uint8_t, VIEW_SETTINGS_SIZE> ViewSettings::ToStoredForm() const {
    std::array<std::uint8_t, VIEW_SETTINGS_SIZE> bytes{};
    RecordBytes record(bytes);
    record.PutU32(kViewMagic, m_nMagic);
    record.PutBytes(kViewPlacement, m_szPlacement.data(), m_szPlacement.size());
    record.PutBytes(kViewScreenWidth, m_szScreenWidth.data(), m_szScreenWidth.size());
    record.PutU32(kViewKey, m_nKey);
    record.PutU32(kViewReserved, m_nReserved);
    record.PutU16(kViewTextFont, m_wTextFont);
    record.PutU16(kViewPrevTextFont, m_wPrevTextFont);
    record.PutBytes(kViewColorScheme, &m_nColorScheme, 1);
    record.PutU32(kViewToggles, static_cast<std::uint32_t>(m_bShowGrid));
    record.PutU32(kViewToggles + 4, static_cast<std::uint32_t>(m_bShowRuler));
    record.PutU32(kViewToggles + 8, static_cast<std::uint32_t>(m_bShowStatusColumn));
    record.PutU32(kViewToggles + 12, static_cast<std::uint32_t>(m_bShowScrollBars));
    return bytes;
}

// Like its system counterpart it takes the values unchecked; RepairFields has to follow.
void ViewSettings::FromStoredForm(std::span<const std::uint8_t, VIEW_SETTINGS_SIZE> bytes) {
    GetBytes(bytes, kViewPlacement, m_szPlacement.data(), m_szPlacement.size());
    GetBytes(bytes, kViewScreenWidth, m_szScreenWidth.data(), m_szScreenWidth.size());
    m_nKey = GetU32(bytes, kViewKey);
    m_nReserved = GetU32(bytes, kViewReserved);
    m_wTextFont = GetU16(bytes, kViewTextFont);
    m_wPrevTextFont = GetU16(bytes, kViewPrevTextFont);
    m_nColorScheme = bytes[kViewColorScheme];
    m_bShowGrid = GetI32(bytes, kViewToggles);
    m_bShowRuler = GetI32(bytes, kViewToggles + 4);
    m_bShowStatusColumn = GetI32(bytes, kViewToggles + 8);
    m_bShowScrollBars = GetI32(bytes, kViewToggles + 12);
    m_nMagic = SETTINGS_MAGIC;
}

void ViewSettings::RepairFields() {
    const ViewSettings defaults;
    // Only the terminating zero is tested; whether the text holds numbers is not looked at here.
    if (!IsTerminated(m_szPlacement)) {
        m_szPlacement = defaults.m_szPlacement;
    }
    if (!IsTerminated(m_szScreenWidth)) {
        m_szScreenWidth = defaults.m_szScreenWidth;
    }
    if (!IsValidTextFont(m_wTextFont)) {
        m_wTextFont = defaults.m_wTextFont;
    }
    if (!IsValidTextFont(m_wPrevTextFont)) {
        m_wPrevTextFont = defaults.m_wPrevTextFont;
    }
    // 15 is valid but lies outside 1 to 9, so it skips the range test, which would turn it into 7.
    // The template argument is spelled out because the member is a byte and the limits are ints,
    // from which no single type could be deduced.
    if (m_nColorScheme != 15) {
        KeepInRange<std::uint8_t>(m_nColorScheme, 1, 9, defaults.m_nColorScheme);
    }
    KeepInRange(m_bShowGrid, 0, 1, defaults.m_bShowGrid);
    KeepInRange(m_bShowRuler, 0, 1, defaults.m_bShowRuler);
    KeepInRange(m_bShowStatusColumn, 0, 1, defaults.m_bShowStatusColumn);
    KeepInRange(m_bShowScrollBars, 0, 1, defaults.m_bShowScrollBars);
}

// ---------------------------------------------------------------------------------------------------------

CSystemSettings& theSystemSettings() {
    // Built by the first call, so it is ready even for code that runs during static
    // initialization. Construction happens once even with several threads.
    static CSystemSettings settings;
    return settings;
}

ViewSettings& theViewSettings() {
    static ViewSettings settings;
    return settings;
}

// The view points into the slot and copies nothing, so it is valid only while the slot lives and
// stays unchanged. Without a zero, find returns the end and the view covers all 31 bytes.
std::string_view SlotText(const FontNameSlot& slot) {
    const auto end = std::find(slot.begin(), slot.end(), '\0');
    return std::string_view(slot.data(), static_cast<std::size_t>(end - slot.begin()));
}

// The length is tested before the slot is touched, so a refused name leaves the old one. 30 bytes
// fit, 31 do not. The name must not be a view into the same slot, because the fill would wipe it
// before the copy.
bool SetSlotText(FontNameSlot& slot, std::string_view name) {
    if (name.size() >= slot.size()) {
        return false;
    }
    slot.fill('\0');
    std::copy(name.begin(), name.end(), slot.begin());
    return true;
}

void GetDefaultFontNames(FontNameTable table, int western) {
    std::fill(table.begin(), table.end(), FontNamePair{});
    const std::span<const FontNameDefault> defaults =
        western ? std::span<const FontNameDefault>(kWesternDefaults)
                : std::span<const FontNameDefault>(kChineseDefaults);
    for (std::size_t i = 0; i < std::min(table.size(), defaults.size()); ++i) {
        CopyName(table[i].face, defaults[i].face);
        CopyName(table[i].label, defaults[i].label);
    }
}

void GetDefaultQuickSymbols(QuickSymbols& symbols) {
    symbols = kDefaultQuickSymbols;
}

// Counting from 1 makes the second-lowest key byte come first: with key 0x44332211 the bytes are
// XORed with 0x22, 0x33, 0x44, 0x11 and so on. The key byte depends on the position, so both
// passes must start at the first byte of the record.
void XorWithKey(std::span<std::uint8_t> bytes, std::uint32_t key) {
    for (std::size_t n = 1; n <= bytes.size(); ++n) {
        bytes[n - 1] ^= static_cast<std::uint8_t>(key >> (8 * (n % 4)));
    }
}

void LoadSystemSettings(SettingsStore& store) {
    // Skipping the load keeps whatever the records hold at that moment, the defaults if nothing
    // has changed them.
    if (IsShiftHeld()) {
        return;
    }
    // The order of the tests matters: bytes is checked before it is used, and the length before
    // GetU32 reads at offset 4. A record of another length or magic is skipped without a message.
    if (auto bytes = store.GetBinary(SETTINGS_SECTION, SYSTEM_SETTINGS_VALUE);
        bytes && bytes->size() == SYSTEM_SETTINGS_SIZE && GetU32(*bytes, kSysMagic) == SETTINGS_MAGIC) {
        // The key is read into the argument by value before the XOR starts, so it does not matter
        // that the pass also runs over the key field.
        XorWithKey(*bytes, GetU32(*bytes, kSysKey));
        CSystemSettings& settings = theSystemSettings();
        settings.FromStoredForm(
            std::span<const std::uint8_t, SYSTEM_SETTINGS_SIZE>(bytes->data(), SYSTEM_SETTINGS_SIZE));
        settings.RepairFields();
    }
    // Handled apart from the first record, so either one may be missing. The magic of this record
    // lies at offset 0, not 4.
    if (auto bytes = store.GetBinary(SETTINGS_SECTION, VIEW_SETTINGS_VALUE);
        bytes && bytes->size() == VIEW_SETTINGS_SIZE && GetU32(*bytes, kViewMagic) == SETTINGS_MAGIC) {
        XorWithKey(*bytes, GetU32(*bytes, kViewKey));
        ViewSettings& settings = theViewSettings();
        settings.FromStoredForm(
            std::span<const std::uint8_t, VIEW_SETTINGS_SIZE>(bytes->data(), VIEW_SETTINGS_SIZE));
        settings.RepairFields();
    }
}

void SaveSystemSettings(SettingsStore& store) {
    // The stored records then stay as they are, and this call keeps no changes made in memory.
    if (IsShiftHeld()) {
        return;
    }
    const std::uint32_t key = GetTickCount();
    auto system = theSystemSettings().ToStoredForm();
    // Scrambles the whole image, magic and key included, which is why both are written again
    // below. In the other order loading would not find them in clear.
    XorWithKey(system, key);
    RecordBytes systemRecord(system);
    systemRecord.PutU32(kSysMagic, SETTINGS_MAGIC);
    systemRecord.PutU32(kSysKey, key);
    store.SetBinary(SETTINGS_SECTION, SYSTEM_SETTINGS_VALUE, system);

    // Swaps the two halves of the key and mixes in the constant: 0x00012345 becomes 0x23450001 and
    // then 0x231F4C0A. Loading takes the result from the record and does not derive it again.
    const std::uint32_t viewKey = (key << 16 | key >> 16) ^ kViewKeyMix;
    auto view = theViewSettings().ToStoredForm();
    XorWithKey(view, viewKey);
    RecordBytes viewRecord(view);
    viewRecord.PutU32(kViewMagic, SETTINGS_MAGIC);
    viewRecord.PutU32(kViewKey, viewKey);
    store.SetBinary(SETTINGS_SECTION, VIEW_SETTINGS_VALUE, view);
}
