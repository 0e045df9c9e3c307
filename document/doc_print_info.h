#pragma once
// The print settings of one document: printer and device mode, page range, fitting of logical sheets to the
// printer paper, booklets, odd or even pages and what besides the text is printed. Saved in the document
// trailer in the serial form below.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/archive.h"

// Flag bits of CDocPrintInfo::m_dwFlags.
inline constexpr std::uint32_t PIF_BACKGROUND = 0x1;
inline constexpr std::uint32_t PIF_BINDING_LINE = 0x2;
inline constexpr std::uint32_t PIF_OUTLINE = 0x4;
inline constexpr std::uint32_t PIF_GREY_TEXT = 0x8;
inline constexpr std::uint32_t PIF_OWN_GLYPHS = 0x10;
inline constexpr std::uint32_t PIF_JOIN = 0x400;
inline constexpr std::uint32_t PIF_TOPLEFT = 0x800;
inline constexpr std::uint32_t PIF_TILE = 0x1000;  // goes before PIF_TOPLEFT; neither: centred
inline constexpr std::uint32_t PIF_BOOKLET = 0x10000;
inline constexpr std::uint32_t PIF_ODD_ONLY = 0x20000;
inline constexpr std::uint32_t PIF_EVEN_ONLY = 0x40000;  // ignored when PIF_ODD_ONLY is set
inline constexpr std::uint32_t PIF_RANGE_FROM_CARET = 0x2000000;
inline constexpr std::uint32_t PIF_RANGE_ALL = 0x4000000;
inline constexpr std::uint32_t PIF_RANGE_BLOCK = 0x8000000;
inline constexpr std::uint32_t PIF_RANGE_CUSTOM = 0x10000000;
inline constexpr std::uint32_t PIF_PRINTER_NUMBERS = 0x20000000;

// Serial form, little-endian: WORD 0x4450 ("PD"), flags, first page number, range first, range last, join
// margin, booklet sheets, four reserved DWORDs, DWORD L (printer name length + 1, or 0) and L bytes of the
// name with its zero, DWORD S (device-mode size, or 0) and S bytes of the block.
inline constexpr int kMaxJoinMargin = 5000;
// The largest page number the settings hold (far beyond any document's pages), so that page arithmetic on
// them cannot overflow.
inline constexpr int kMaxPrintPageNumber = 9999999;

class CDocPrintInfo : public Serializable {
public:
    static constexpr std::uint16_t kTag = 0x4450;
    static const SerializableClass theClass;  // schema 1, creates an object with the defaults

    CDocPrintInfo() = default;
    CDocPrintInfo(const CDocPrintInfo& other) { *this = other; }
    // Copies everything but the reserved words, which keep their own values.
    CDocPrintInfo& operator=(const CDocPrintInfo& other);

    const SerializableClass* GetClass() const override { return &theClass; }
    // Loading: a wrong tag raises ArchiveError (Generic), data cut short ArchiveError (EndOfFile), and a name
    // or block longer than the bytes that remain ArchiveError (TooLong) before anything is allocated; the
    // fields read before stay. Copies become 1.
    // Loading keeps only values the settings can hold: a join margin outside 0..kMaxJoinMargin, a first page
    // number or range page outside 1..kMaxPrintPageNumber (the range's last also -1) and a booklet size above
    // kMaxPrintPageNumber read as their defaults.
    void Serialize(Archive& archive) override;
    void Store(Archive& archive) const;

    // Equal in flags, first page number, range, copies, join margin and booklet sheets; with withPrinter 1
    // also in printer name (case-sensitive) and device-mode block (compared when this one has a block).
    bool IsEqual(const CDocPrintInfo& other, int withPrinter) const;
    void ClearDevMode();
    // The summary text (GBK, lines ended by CR LF).
    void Describe(std::string& out) const;

    std::uint32_t m_dwFlags = PIF_RANGE_FROM_CARET | PIF_BACKGROUND;
    // Device name of the chosen printer; none when not chosen.
    std::optional<std::string> m_pszPrinter;
    // The printer's device-mode block; m_nDevModeSize is its size (0: none).
    std::vector<std::uint8_t> m_pDevMode;
    int m_nDevModeSize = 0;
    int m_nFirstPageNumber = 1;
    int m_nRangeFirst = 1;
    int m_nRangeLast = -1;      // -1: all following pages
    int m_nJoinMargin = 0;      // 0.1 mm per printer page side, 0..5000
    int m_nBookletSheets = 10;  // 0 or less: one booklet
    int m_nCopies = 1;          // not saved
    std::array<std::uint32_t, 4> m_reserved{};
};
