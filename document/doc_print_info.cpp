/*
 * Copies, saves, loads, compares and puts into words one set of print settings. Store and the
 * loading half of Serialize mirror each other field by field, so a change of order or width in one
 * needs the same change in the other. Loading swaps numbers out of range for those of a
 * default-built object, while saving writes the members as they stand. The device-mode block
 * counts as present only through m_nDevModeSize, which copying, clearing and loading keep in step
 * with the vector.
 */
#include "document/doc_print_info.h"

#include <algorithm>
#include <memory>

const SerializableClass CDocPrintInfo::theClass = {
    "CDocPrintInfo", 1, []() -> std::unique_ptr<Serializable> { return std::make_unique<CDocPrintInfo>(); }};

CDocPrintInfo& CDocPrintInfo::operator=(const CDocPrintInfo& other) {
    if (this == &other) {
        return *this;
    }
    m_dwFlags = other.m_dwFlags;
    m_nFirstPageNumber = other.m_nFirstPageNumber;
    m_nRangeFirst = other.m_nRangeFirst;
    m_nRangeLast = other.m_nRangeLast;
    m_nCopies = other.m_nCopies;
    m_nJoinMargin = other.m_nJoinMargin;
    m_nBookletSheets = other.m_nBookletSheets;
    m_pszPrinter = other.m_pszPrinter;
    // A source without a block must clear this one's, or the old block would stay beside the newly
    // copied printer name.
    if (other.m_nDevModeSize > 0) {
        m_pDevMode = other.m_pDevMode;
        m_nDevModeSize = other.m_nDevModeSize;
    } else {
        ClearDevMode();
    }
    return *this;
}

void CDocPrintInfo::ClearDevMode() {
    m_pDevMode.clear();
    m_nDevModeSize = 0;
}

void CDocPrintInfo::Store(Archive& archive) const {
    {
        archive << kTag << m_dwFlags;
        // Loading reads these five in the same order. The cast fixes each at four bytes whatever
        // the size of int.
        for (int v : {m_nFirstPageNumber, m_nRangeFirst, m_nRangeLast, m_nJoinMargin, m_nBookletSheets}) {
            archive << static_cast<std::int32_t>(v);
        }
        // Written back as loaded, so the words survive loading and saving one object, though not a
        // copy through operator=.
        for (std::uint32_t v : m_reserved) {
            archive << v;
        }
        // The length counts the closing zero: "LPT1" gives 5 and five bytes. An empty name gives 1
        // and so stays distinct from no name, which gives 0.
        if (m_pszPrinter) {
            archive << static_cast<std::uint32_t>(m_pszPrinter->size() + 1);
            archive.Write(*m_pszPrinter);
            archive << std::uint8_t{0};
        } else {
            archive << std::uint32_t{0};
        }
        // A block shorter than its stated size is stored as none, since writing it would read past
        // the vector's end.
        const bool hasBlock =
            m_nDevModeSize > 0 && m_pDevMode.size() >= static_cast<std::size_t>(m_nDevModeSize);
        archive << static_cast<std::uint32_t>(hasBlock ? m_nDevModeSize : 0);
        if (hasBlock) {
            archive.Write(
                std::span<const std::uint8_t>(m_pDevMode.data(), static_cast<std::size_t>(m_nDevModeSize)));
        }
    }
}

void CDocPrintInfo::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        Store(archive);
        return;
    }
    // Checked before any member changes, so a record with another tag leaves the settings as they
    // were.
    if (archive.Read<std::uint16_t>() != kTag) {
        throw ArchiveError(ArchiveErrorCause::Generic, "print settings tag");
    }
    m_dwFlags = archive.Read<std::uint32_t>();
    // Each number is checked as it is read, so that a record cut short keeps no value out of range either.
    const CDocPrintInfo defaults;
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const int first = archive.Read<std::int32_t>();
    m_nFirstPageNumber = within(first, 1, kMaxPrintPageNumber) ? first : defaults.m_nFirstPageNumber;
    const int rangeFirst = archive.Read<std::int32_t>();
    m_nRangeFirst = within(rangeFirst, 1, kMaxPrintPageNumber) ? rangeFirst : defaults.m_nRangeFirst;
    const int rangeLast = archive.Read<std::int32_t>();
    // -1 has to pass beside the page range because it is a meaning of its own; 0 or 10000000 falls
    // back to the default, which is -1 too.
    m_nRangeLast = rangeLast == -1 || within(rangeLast, 1, kMaxPrintPageNumber) ? rangeLast : defaults.m_nRangeLast;
    const int join = archive.Read<std::int32_t>();
    m_nJoinMargin = within(join, 0, kMaxJoinMargin) ? join : defaults.m_nJoinMargin;
    const int booklet = archive.Read<std::int32_t>();
    // There is no lower bound, because 0 and negative sizes are valid choices; 10000000 is too
    // large and reads as 10.
    m_nBookletSheets = booklet <= kMaxPrintPageNumber ? booklet : defaults.m_nBookletSheets;
    for (std::uint32_t& v : m_reserved) {
        v = archive.Read<std::uint32_t>();
    }
    // Dropped before the length is read, so that a failure from here on cannot leave the previous
    // name behind.
    m_pszPrinter.reset();
    const auto nameLength = archive.Read<std::uint32_t>();
    if (nameLength > 0) {
        archive.RequireRemaining(nameLength);
        std::string name(nameLength, '\0');
        archive.ReadExact({reinterpret_cast<std::uint8_t*>(name.data()), name.size()});
        // Cuts at the first zero, so the five stored bytes of "LPT1" become four characters again.
        // A name stored without a zero is kept at full length.
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        m_pszPrinter = std::move(name);
    }
    ClearDevMode();
    // Read as signed although Store writes it unsigned: a size of 0x80000000 or more turns
    // negative and counts as no block.
    const auto blockSize = archive.Read<std::int32_t>();
    if (blockSize > 0) {
        archive.RequireRemaining(static_cast<std::uint64_t>(blockSize));
        m_pDevMode.resize(static_cast<std::size_t>(blockSize));
        archive.ReadExact(m_pDevMode);
        // Set only after the bytes have arrived; if ReadExact throws, the size is still 0 and the
        // block counts as absent.
        m_nDevModeSize = blockSize;
    }
    m_nCopies = 1;
}

bool CDocPrintInfo::IsEqual(const CDocPrintInfo& other, int withPrinter) const {
    if (m_dwFlags != other.m_dwFlags || m_nFirstPageNumber != other.m_nFirstPageNumber ||
        m_nRangeFirst != other.m_nRangeFirst || m_nRangeLast != other.m_nRangeLast ||
        m_nCopies != other.m_nCopies || m_nJoinMargin != other.m_nJoinMargin ||
        m_nBookletSheets != other.m_nBookletSheets) {
        return false;
    }
    // Only the exact value 1 asks for the printer comparison; 0, 2 or -1 ends here.
    if (withPrinter != 1) {
        return true;
    }
    // These are optionals, so a missing name differs from an empty one.
    if (m_pszPrinter != other.m_pszPrinter || m_nDevModeSize != other.m_nDevModeSize) {
        return false;
    }
    if (m_nDevModeSize > 0) {
        return other.m_pDevMode.size() >= static_cast<std::size_t>(m_nDevModeSize) &&
               std::equal(m_pDevMode.begin(), m_pDevMode.begin() + m_nDevModeSize, other.m_pDevMode.begin());
    }
    return true;
}

// Builds seven lines, plus one for booklets and one for odd or even pages when those flags are
// set. kNot goes in front of a sentence, or of its second half, to negate it, so it must be
// appended before that text.
void CDocPrintInfo::Describe(std::string& out) const {
    constexpr const char* kNot = "\xB2\xBB";
    auto isSet = [this](std::uint32_t flag) { return (m_dwFlags & flag) != 0; };
    out.clear();
    if (!isSet(PIF_BACKGROUND)) {
        out += kNot;
    }
    out +=
        "\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xB5\xC4\xB1\xB3\xBE\xB0\xD1\xD5\xC9\xAB\xBA\xCD\xCD\xBC\xB0\xB8."
        "\r\n";
    if (!isSet(PIF_BINDING_LINE)) {
        out += kNot;
    }
    out += "\xB4\xF2\xD3\xA1\xD7\xB0\xB6\xA9\xCF\xDF.\r\n";
    if (!isSet(PIF_OUTLINE)) {
        out += kNot;
    }
    out += "\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5\xC2\xD6\xC0\xAA\xCF\xDF.\r\n";
    out +=
        isSet(PIF_GREY_TEXT)
            ? "\xB2\xCA\xC9\xAB\xCE\xC4\xD7\xD6\xD7\xD4\xB6\xAF\xD7\xAA\xBB\xBB\xCE\xAA\xBB\xD2\xB6\xC8.\r\n"
            : "\xB2\xCA\xC9\xAB\xCE\xC4\xD7\xD6\xB2\xBB\xD7\xD4\xB6\xAF\xD7\xAA\xBB\xBB\xCE\xAA\xBB\xD2\xB6"
              "\xC8.\r\n";
    // The test is the reverse of those above: this bit being set is what negates the sentence.
    if (isSet(PIF_OWN_GLYPHS)) {
        out += kNot;
    }
    out += "\xCA\xB9\xD3\xC3\xB4\xF2\xD3\xA1\xBB\xFA\xB5\xC4\xD3\xB2\xD7\xD6\xBF\xE2.\r\n";
    out +=
        "\xC8\xE7\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xD0\xA1\xD3\xDA\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5,";
    if (!isSet(PIF_JOIN)) {
        out += kNot;
    }
    out += "\xD4\xCA\xD0\xED\xC6\xB4\xD2\xB3.\r\n";
    out +=
        "\xC8\xE7\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xB4\xF3\xD3\xDA\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5,";
    if (isSet(PIF_TILE)) {
        out += "\xC6\xBD\xC6\xCC\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5.\r\n";
    } else if (isSet(PIF_TOPLEFT)) {
        out += "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xB4\xF2\xD3\xA1\xD4\xDA\xD7\xF3\xC9\xCF\xBD\xC7.\r\n";
    } else {
        out += "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xB4\xF2\xD3\xA1\xD4\xDA\xD6\xD0\xBC\xE4.\r\n";
    }
    if (isSet(PIF_BOOKLET)) {
        out +=
            "\xB7\xC7\xCD\xA8\xC0\xB8\xD5\xDB\xD2\xB3\xCA\xB1\xD2\xD4\xD0\xA1\xB2\xE1\xB7\xBD\xCA\xBD\xB4\xF2"
            "\xD3\xA1.\r\n";
    }
    if (isSet(PIF_ODD_ONLY)) {
        out += "\xD6\xBB\xB4\xF2\xD3\xA1\xC6\xE6\xCA\xFD\xD2\xB3.\r\n";
    } else if (isSet(PIF_EVEN_ONLY)) {
        out += "\xD6\xBB\xB4\xF2\xD3\xA1\xC5\xBC\xCA\xFD\xD2\xB3.\r\n";
    }
}
