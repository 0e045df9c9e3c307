#pragma once
// A stand-in for the line formatter that lays a line out from a small script written in its text, so that
// pagination's rules can be tested with exact numbers:
//   {h N} {w N} {s N} {c N}  set the state's height, width, line spacing or character spacing (1/600 inch)
//   {^}                       a page-break command
//   {0}                       the line prints nothing (height 0)
//   {P T text}                page-level value of type T (1-6) with the text up to the closing brace
// A code character in text order (lead 0x80 or above, trail 0x21-0x3F) places nothing; trail 0x36 is the
// Western-font code with the font + 0x80 in its lead. Every other byte, or a double-byte pair, is one
// character: width / 2 (pairs: width) plus 2 x charSpacing per pair, charSpacing per single byte. The line's
// height is the tallest character's height (the state's height when it has none), the state changes come as
// both record forms, in the order of their columns.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/line_measurer.h"
#include "formatter/line_setting_list.h"
#include "formatter/print_state.h"
#include "formatter/state_records.h"
#include "textlib/char_class.h"

class ScriptedLineMeasurer : public LineMeasurer {
public:
    // Called at the start of every SetLine (tests move a clock or make the call fail with it).
    std::function<void(const LineRequest&)> onSetLine;

    void SetLine(const LineRequest& request) override {
        ++setLineCalls;
        if (onSetLine) {
            onSetLine(request);
        }
        m_request = request;
        m_text.assign(request.text);
        m_line = request.line;
        m_state = request.state != nullptr ? *request.state : PrintState();
        m_offsets.clear();
        m_x.clear();
        m_widths.clear();
        m_pageValueBits = 0;
        m_lineRecords.clear();
        m_changed = 0;
        m_width = 0;
        m_height = 0;
        m_pageBreak = false;
        bool blank = false;
        std::array<std::optional<std::string>, kPageValueCount> values;

        std::string_view text = m_text;
        if (!text.empty() && (static_cast<unsigned char>(text[0]) == LINE_HARD ||
                              static_cast<unsigned char>(text[0]) == LINE_SOFT)) {
            text.remove_prefix(1);
        }
        std::size_t at = 0;
        while (at < text.size()) {
            const auto byte = static_cast<unsigned char>(text[at]);
            const auto column = static_cast<std::uint16_t>(at);
            if (byte == '{') {
                const std::size_t close = text.find('}', at);
                if (close == std::string_view::npos) {
                    break;
                }
                const std::string_view command = text.substr(at + 1, close - at - 1);
                at = close + 1;
                if (command == "^") {
                    m_pageBreak = true;
                } else if (command == "0") {
                    blank = true;
                } else if (command.size() > 2 && command[0] == 'P') {
                    const int type = command[1] - '0';
                    if (type >= 1 && type <= kPageValueCount) {
                        values[static_cast<std::size_t>(type - 1)] = std::string(command.substr(3));
                        m_pageValueBits |= 1u << type;
                    }
                } else if (command.size() > 2) {
                    const int value = std::stoi(std::string(command.substr(2)));
                    switch (command[0]) {
                        case 'h':
                            Change(column, StateField::Height, CHANGED_HEIGHT, value);
                            break;
                        case 'w':
                            Change(column, StateField::Width, CHANGED_WIDTH, value);
                            break;
                        case 's':
                            Change(column, StateField::LineSpacing, CHANGED_LINE_SPACING, value);
                            break;
                        case 'c':
                            Change(column, StateField::CharSpacing, CHANGED_CHAR_SPACING, value);
                            break;
                        default:
                            break;
                    }
                }
                continue;
            }
            if (IsLeadByte(byte) && at + 1 < text.size() &&
                IsCodeChar(byte, static_cast<unsigned char>(text[at + 1]))) {
                if (static_cast<unsigned char>(text[at + 1]) == 0x36) {
                    Change(column, StateField::WesternFont, CHANGED_WESTERN_FONT, (byte - 0x80) & 0xFF);
                }
                at += 2;
                continue;
            }
            const bool pair = IsLeadByte(byte) && at + 1 < text.size();
            m_offsets.push_back(static_cast<int>(at));
            const int width = m_state.Get(StateField::Width);
            const int spacing = m_state.Get(StateField::CharSpacing);
            m_x.push_back(m_width);
            m_widths.push_back(pair ? width : width / 2);
            m_width += pair ? width + 2 * spacing : width / 2 + spacing;
            m_height = std::max(m_height, m_state.Get(StateField::Height));
            at += pair ? 2 : 1;
        }
        if (m_offsets.empty()) {
            m_height = m_state.Get(StateField::Height);
        }
        if (blank) {
            m_height = 0;
        }
        StorePageValues(values);
    }

    std::int32_t Line() const override { return m_line; }
    std::string_view Text() const override { return m_text; }
    std::int32_t LineWidth() const override { return m_width; }
    std::int32_t LineHeight() const override { return m_height; }
    std::int16_t LineSpacing() const override {
        return static_cast<std::int16_t>(m_state.Get(StateField::LineSpacing));
    }
    bool PageBreak() const override { return m_pageBreak; }
    std::span<const std::uint8_t> BuildStateRecord() override {
        m_record = BuildCompactRecord(m_state, m_changed);
        return m_record.View();
    }
    std::span<const std::uint8_t> LineRecords() const override { return m_lineRecords; }
    void CopyStateOut() override {
        if (m_request.state != nullptr) {
            *m_request.state = m_state;
        }
    }
    int CharCount() const override { return static_cast<int>(m_offsets.size()); }
    int CharOffset(int index) const override { return m_offsets[static_cast<std::size_t>(index)]; }
    std::int32_t CharX(int index) const override { return m_x[static_cast<std::size_t>(index)]; }
    std::int32_t CharWidth(int index) const override { return m_widths[static_cast<std::size_t>(index)]; }
    std::int32_t CharHeight(int) const override { return m_height; }
    std::int32_t TextEndX() const override { return m_width; }
    std::int32_t FullCellWidth() const override {
        return m_state.Get(StateField::Width) + 2 * m_state.Get(StateField::CharSpacing);
    }
    std::int32_t CharSpacing() const override { return m_state.Get(StateField::CharSpacing); }
    std::uint32_t NodeChangeBits() const override { return 0; }
    std::uint32_t PageValueBits() const override { return m_pageValueBits; }

    const LineRequest& LastRequest() const { return m_request; }
    int setLineCalls = 0;

private:
    void Change(std::uint16_t column, StateField field, std::uint32_t bit, int value) {
        m_state.Set(field, value);
        m_changed |= bit;
        AppendLineRecord(m_lineRecords, {column, static_cast<std::uint8_t>(field),
                                         static_cast<std::uint8_t>(StateFieldSize(field)),
                                         static_cast<std::uint32_t>(value)});
    }

    void StorePageValues(std::array<std::optional<std::string>, kPageValueCount>& values) {
        if (m_request.settingNodes == nullptr) {
            return;
        }
        for (int type = 1; type <= kPageValueCount; ++type) {
            auto& value = values[static_cast<std::size_t>(type - 1)];
            if (LineSettingNode* node = m_request.settingNodes->Find(m_line, type)) {
                node->value = value;
            } else if (value) {
                m_request.settingNodes->Append(type, value, m_line);
            }
        }
    }

    LineRequest m_request;
    std::string m_text;
    std::int32_t m_line = 0;
    PrintState m_state;
    std::vector<int> m_offsets;
    std::vector<std::int32_t> m_x;
    std::vector<std::int32_t> m_widths;
    std::uint32_t m_pageValueBits = 0;
    std::vector<std::uint8_t> m_lineRecords;
    CompactStateRecord m_record;
    std::uint32_t m_changed = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_pageBreak = false;
};
