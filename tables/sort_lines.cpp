#include "tables/sort_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "controls/application_services.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/chinese_words.h"
#include "textlib/display_width.h"
#include "textlib/formula.h"

namespace {

constexpr const char* kSong = "\xCB\xCE\xCC\xE5";        // 宋体
constexpr const char* kOk = "\xC8\xB7\xB6\xA8(&O)";      // 确定(&O)
constexpr const char* kCancel = "\xC8\xA1\xCF\xFB(&C)";  // 取消(&C)
// 未将排序关键字定义成矩形块
constexpr const char* kNoRectBlock =
    "\xCE\xB4\xBD\xAB\xC5\xC5\xD0\xF2\xB9\xD8\xBC\xFC\xD7\xD6\xB6\xA8\xD2\xE5\xB3\xC9\xBE\xD8\xD0\xCE\xBF\xE9";
// 排序关键字的矩形块无效
constexpr const char* kBadBlock =
    "\xC5\xC5\xD0\xF2\xB9\xD8\xBC\xFC\xD7\xD6\xB5\xC4\xBE\xD8\xD0\xCE\xBF\xE9\xCE\xDE\xD0\xA7";
// 排序已完成%d％
constexpr const char* kProgressFormat = "\xC5\xC5\xD0\xF2\xD2\xD1\xCD\xEA\xB3\xC9%d\xA3\xA5";

// Blocks of more than this many lines show their progress.
constexpr int kProgressLines = 100;

std::string_view TextOfLine(const CZOLTDoc& doc, int line) {
    return doc.Lines().GetAt(line).substr(1);
}

// The 0-based byte position of the character at the display column (its first byte), or the text's length
// when the line is shorter.
std::size_t CharAtColumn(std::string_view text, int column, bool& secondByte) {
    const int pos1 = ColumnToBytePos(text, column + 1);
    secondByte = false;
    if (pos1 < 1 || static_cast<std::size_t>(pos1) > text.size()) {
        return text.size();
    }
    auto pos = static_cast<std::size_t>(pos1 - 1);
    if (pos > 0 && IsCharStart(text, static_cast<std::ptrdiff_t>(pos)) == 0) {
        --pos;
        secondByte = true;
    }
    return pos;
}

// A value's bits as an unsigned number that orders as the values do: both zeros alike (no NaN comes here).
std::uint64_t OrderedValueBits(double value) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// The indexes of the keys in the stable order of the keys: a least significant digit first radix sort, a
// byte at a time, passing over the bytes that every key shares.
std::vector<int> StableRadixOrder(const std::vector<std::uint64_t>& keys) {
    struct Entry {
        std::uint64_t key;
        int index;
    };
    const std::size_t count = keys.size();
    std::vector<Entry> entries(count);
    std::vector<Entry> spare(count);
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < count; ++i) {
        entries[i] = {keys[i], static_cast<int>(i)};
        for (std::size_t b = 0; b < 8; ++b) {
            ++counts[b][(keys[i] >> (8 * b)) & 0xFF];
        }
    }
    for (std::size_t b = 0; b < 8; ++b) {
        std::array<std::size_t, 256>& places = counts[b];
        if (count == 0 || places[(keys[0] >> (8 * b)) & 0xFF] == count) {
            continue;
        }
        std::size_t place = 0;
        for (std::size_t& slot : places) {
            const std::size_t here = slot;
            slot = place;
            place += here;
        }
        for (const Entry& entry : entries) {
            spare[places[(entry.key >> (8 * b)) & 0xFF]++] = entry;
        }
        entries.swap(spare);
    }
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = entries[i].index;
    }
    return order;
}

// The element indexes in the stable order of the comparison by characters, for the keys of its byte count
// standing one after the other. The elements are sorted as small entries that carry their first eight key
// bytes as one big-endian number, so that most comparisons touch no key: bytes compared as numbers order as
// they do byte by byte.
std::vector<int> StableKeyOrder(const std::vector<char>& keys, const SortComparison& comparison) {
    const auto bytes = static_cast<std::size_t>(comparison.Bytes());
    const std::size_t count = bytes == 0 ? 0 : keys.size() / bytes;
    const bool descending = comparison.Descending();
    std::vector<int> order(count);
    struct Entry {
        std::uint64_t head = 0;
        int index = 0;
    };
    const std::size_t headBytes = std::min<std::size_t>(bytes, 8);
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        entry.index = static_cast<int>(i);
        const char* key = keys.data() + i * bytes;
        for (std::size_t b = 0; b < 8; ++b) {
            entry.head = entry.head << 8 | (b < headBytes ? static_cast<unsigned char>(key[b]) : 0u);
        }
    }
    const std::size_t rest = bytes - headBytes;
    auto less = [&keys, bytes, rest](const Entry& a, const Entry& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        return rest > 0 && std::memcmp(keys.data() + static_cast<std::size_t>(a.index) * bytes + 8,
                                       keys.data() + static_cast<std::size_t>(b.index) * bytes + 8, rest) < 0;
    };
    std::stable_sort(entries.begin(), entries.end(), [descending, &less](const Entry& a, const Entry& b) {
        return descending ? less(b, a) : less(a, b);
    });
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = entries[i].index;
    }
    return order;
}

}  // namespace

DialogDesc SortOptionsLayout() {
    DialogDesc d;
    d.resourceId = IDD_SORT_OPTIONS;
    d.caption = "\xC5\xC5\xD0\xF2\xD1\xA1\xCF\xEE\xB6\xD4\xBB\xB0\xBF\xF2";  // 排序选项对话框
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {186, 96};
    using K = ControlKind;
    const std::uint32_t stop = kStyleTabStop;
    d.controls = {
        MakeControl(K::GroupBox, IDC_STATIC, "\xC5\xC5\xD0\xF2\xB7\xBD\xCF\xF2", 8, 6, 80, 56),  // 排序方向
        MakeControl(K::RadioButton, IDC_SORT_ASCENDING, "\xC9\xFD\xD0\xF2", 18, 22, 60, 10,
                    stop | kStyleGroup),                                                     // 升序
        MakeControl(K::RadioButton, IDC_SORT_DESCENDING, "\xBD\xB5\xD0\xF2", 18, 40, 60, 10),  // 降序
        MakeControl(K::GroupBox, IDC_STATIC, "\xC5\xC5\xD0\xF2\xB7\xBD\xB0\xB8", 96, 6, 82, 56),  // 排序方案
        MakeControl(K::RadioButton, IDC_SORT_BY_CHARS, "\xB0\xB4\xD7\xD6\xB7\xFB\xC5\xC5\xD0\xF2", 104, 22, 70, 10,
                    stop | kStyleGroup),  // 按字符排序
        MakeControl(K::RadioButton, IDC_SORT_BY_VALUE, "\xB0\xB4\xCA\xFD\xD6\xB5\xC5\xC5\xD0\xF2", 104, 40, 70,
                    10),  // 按数值排序
        MakeControl(K::PushButton, IDOK, kOk, 30, 72, 54, 14, stop | kStyleDefault | kStyleGroup),
        MakeControl(K::PushButton, IDCANCEL, kCancel, 102, 72, 54, 14, stop),
    };
    return d;
}

CSortOptionsDlg::CSortOptionsDlg(MessageTarget* parent) : Dialog(SortOptionsLayout(), parent) {}

bool CSortOptionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    CheckRadioButton(IDC_SORT_ASCENDING, IDC_SORT_DESCENDING, IDC_SORT_ASCENDING);
    CheckRadioButton(IDC_SORT_BY_CHARS, IDC_SORT_BY_VALUE, IDC_SORT_BY_CHARS);
    return true;
}

void CSortOptionsDlg::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, IDC_SORT_ASCENDING, m_nDirection);
    DDX_Radio(dx, IDC_SORT_BY_CHARS, m_nKind);
}

void CSortOptionsDlg::OnOK() {
    m_bAccepted = true;
    Dialog::OnOK();
}

std::optional<std::string_view> GetSortKey(const CZOLTDoc& doc, SortKey& key, int line, int start, int end) {
    if (line < 0 || line > doc.Lines().GetUpperBound()) {
        return std::nullopt;
    }
    const std::string_view text = TextOfLine(doc, line);
    key.fill(' ');
    int width = std::min(end - start + 1, kMaxSortKeyColumns);
    bool secondByte = false;
    std::size_t pos = CharAtColumn(text, start, secondByte);
    if (secondByte) {
        ++width;
    }
    std::size_t out = 0;
    while (width > 0 && pos < text.size()) {
        const auto first = static_cast<unsigned char>(text[pos]);
        if (IsLeadByte(first) && pos + 1 < text.size()) {
            const auto second = static_cast<unsigned char>(text[pos + 1]);
            pos += 2;
            if (IsCodeChar(first, second)) {
                continue;
            }
            key[out++] = static_cast<char>(first);
            key[out++] = static_cast<char>(second);
            width -= 2;
        } else {
            key[out++] = first == SOFT_SPACE ? ' ' : static_cast<char>(first);
            --width;
            ++pos;
        }
    }
    return text;
}

double SortKeyValue(std::string_view key) {
    const long days = DateTextToDays(key);
    if (days >= 1) {
        return static_cast<double>(days);
    }
    const double value = EvaluateExpression(key);
    return std::isnan(value) ? 0.0 : value;
}

void SortProgress::Placed(int lines) {
    if (m_blockLines <= kProgressLines) {
        return;
    }
    const int percent = static_cast<int>(static_cast<long long>(lines) * 100 / m_blockLines);
    if (percent != m_shown) {
        m_shown = percent;
        std::array<char, 40> text{};
        std::snprintf(text.data(), text.size(), kProgressFormat, percent);
        theApplication().SetStatusText(text.data());
    }
}

SortComparison::SortComparison(int keyColumns, SortOrder order, SortKind kind)
    : m_bytes(std::clamp(keyColumns, 0, kMaxSortKeyColumns) + 2), m_order(order), m_kind(kind) {}

int SortComparison::Compare(const SortKey& a, double aValue, const SortKey& b, double bValue) const {
    int result = 0;
    if (m_kind == SortKind::Characters) {
        result = std::memcmp(a.data(), b.data(), static_cast<std::size_t>(m_bytes));
    } else {
        result = aValue < bValue ? -1 : aValue > bValue ? 1 : 0;
    }
    return m_order == SortOrder::Descending ? -result : result;
}

std::optional<SortPlan> CheckSortBlock(CZOLTDoc& doc) {
    if (doc.Block().lineCount <= 0) {
        BlockState none = doc.Block();
        none.type = BLOCK_NONE;
        doc.SetBlock(none);
    }
    const BlockState& block = doc.Block();
    if (block.type != BLOCK_RECT) {
        doc.PostStatusMessage(kNoRectBlock);
        return std::nullopt;
    }
    const int last = std::min(block.LastLine(), doc.Lines().GetUpperBound());
    SortPlan plan;
    plan.first = block.startLine;
    plan.count = last - block.startLine + 1;
    if (block.startLine < 0 || block.startLine >= doc.Lines().GetUpperBound() || plan.count < 2) {
        doc.PostStatusMessage(kBadBlock);
        return std::nullopt;
    }
    plan.blockLines = plan.count;
    return plan;
}

SortPlan PlanSortRange(const CZOLTDoc& doc, SortPlan plan) {
    int right = 0;
    plan.keyStart = doc.GetBlockColumns(right);
    plan.keyEnd = right;
    if (plan.count <= 2) {
        return plan;
    }
    bool alternate = true;
    bool firstIsRule = false;
    bool previous = false;
    for (int i = 0; i < plan.count && alternate; ++i) {
        const std::string_view text = TextOfLine(doc, plan.first + i);
        bool secondByte = false;
        const std::size_t pos = CharAtColumn(text, plan.keyStart, secondByte);
        if (pos >= text.size()) {
            alternate = false;
            break;
        }
        const bool rule = pos + 1 < text.size() && IsBoxChar(static_cast<unsigned char>(text[pos]),
                                                              static_cast<unsigned char>(text[pos + 1]));
        if (i == 0) {
            firstIsRule = rule;
        } else if (rule == previous) {
            alternate = false;
        }
        previous = rule;
    }
    if (!alternate) {
        return plan;
    }
    plan.pairs = true;
    if (firstIsRule) {
        ++plan.first;
        --plan.count;
    }
    if (plan.count < 3) {
        plan.empty = true;
        return plan;
    }
    if (plan.count % 2 != 0) {
        // The line below the last data row belongs to the range; a last data row on the text's last line has
        // none and stays where it is.
        if (plan.first + plan.count <= doc.Lines().GetUpperBound()) {
            ++plan.count;
        } else {
            --plan.count;
        }
    }
    return plan;
}

std::vector<int> SortedLineOrder(const CZOLTDoc& doc, const SortPlan& plan, const SortComparison& comparison,
                                 SortProgress* progress, int& caretOffset) {
    const int size = plan.pairs ? 2 : 1;
    const int n = plan.count / size;
    // Only what the comparison reads is kept: the keys' bytes one after the other, or the values' ordered
    // bits.
    const bool byValue = comparison.Kind() == SortKind::Value;
    const auto bytes = static_cast<std::size_t>(comparison.Bytes());
    std::vector<char> keys(byValue ? 0 : static_cast<std::size_t>(n) * bytes);
    std::vector<std::uint64_t> ordered(byValue ? static_cast<std::size_t>(n) : 0);
    SortKey key;
    // Keys are taken from the bottom, as the insertion takes its elements.
    for (int i = n - 1; i >= 0; --i) {
        if (!GetSortKey(doc, key, plan.first + i * size, plan.keyStart, plan.keyEnd)) {
            key.fill(' ');
        }
        if (byValue) {
            const std::uint64_t bits = OrderedValueBits(SortKeyValue(std::string_view(key.data(), bytes)));
            ordered[static_cast<std::size_t>(i)] = comparison.Descending() ? ~bits : bits;
        } else {
            std::memcpy(keys.data() + static_cast<std::size_t>(i) * bytes, key.data(), bytes);
        }
        if (progress != nullptr && i < n - 1) {
            progress->Placed((n - i) * size);
        }
    }
    const std::vector<int> sorted = byValue ? StableRadixOrder(ordered) : StableKeyOrder(keys, comparison);
    std::vector<int> rank(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        rank[static_cast<std::size_t>(sorted[static_cast<std::size_t>(r)])] = r;
    }
    std::vector<int> order(static_cast<std::size_t>(plan.count));
    caretOffset = n > 0 ? rank[0] * size : 0;
    if (!plan.pairs) {
        order.assign(sorted.begin(), sorted.end());
        return order;
    }
    // The data rows take the sorted order. Each taken pair's lower line goes where its data row went, except
    // that a pair going to the very end (its key greater than every key below it) leaves the range's last
    // line last: its lower line goes in front of the last element's. So the bottom element's lower line ends
    // last, and along the chain of such pairs, each taken after the one before it, a pair's lower line ends
    // where the data row of the one before it ends.
    std::vector<int> lowerOf(sorted);
    lowerOf[static_cast<std::size_t>(n - 1)] = n - 1;
    int chain = n - 1;
    for (int i = n - 2; i >= 0; --i) {
        if (rank[static_cast<std::size_t>(i)] > rank[static_cast<std::size_t>(chain)]) {
            lowerOf[static_cast<std::size_t>(rank[static_cast<std::size_t>(chain)])] = i;
            chain = i;
        }
    }
    for (int s = 0; s < n; ++s) {
        order[static_cast<std::size_t>(2 * s)] = 2 * sorted[static_cast<std::size_t>(s)];
        order[static_cast<std::size_t>(2 * s + 1)] = 2 * lowerOf[static_cast<std::size_t>(s)] + 1;
    }
    return order;
}

void SortPlannedLines(CZOLTDoc& doc, const SortPlan& plan, SortOrder order, SortKind kind, int& caretLine) {
    if (plan.empty || plan.count / (plan.pairs ? 2 : 1) < 2) {
        return;
    }
    const BlockState saved = doc.Block();
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    SortProgress progress(plan.blockLines);
    const SortComparison comparison(plan.keyEnd - plan.keyStart + 1, order, kind);
    int caretOffset = 0;
    const std::vector<int> lines = SortedLineOrder(doc, plan, comparison, &progress, caretOffset);
    doc.ReorderLines(plan.first, lines);
    caretLine = plan.first + caretOffset;
    doc.SetBlock(saved);
}

void SortLines(CZOLTDoc& doc, int& caretLine) {
    const std::optional<SortPlan> checked = CheckSortBlock(doc);
    if (!checked) {
        return;
    }
    CSortOptionsDlg dialog;
    dialog.DoModal();
    if (!dialog.m_bAccepted) {
        return;
    }
    const SortOrder order = dialog.m_nDirection == 1 ? SortOrder::Descending : SortOrder::Ascending;
    const SortKind kind = dialog.m_nKind == 1 ? SortKind::Value : SortKind::Characters;
    SortPlannedLines(doc, PlanSortRange(doc, *checked), order, kind, caretLine);
}
