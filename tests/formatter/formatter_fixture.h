// A line formatter on fake fonts with exact metrics, measuring on a 600 dpi measuring device in 0.1 mm, and
// a readable dump of its results.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formatter/attr_node_list.h"
#include "formatter/line_formatter.h"
#include "formatter/line_setting_list.h"
#include "formatter/print_state.h"
#include "platform/api/measuring_surface.h"
#include "platform/testing/fake_font_engine.h"
#include "textlib/units.h"

class FormatterFixture {
public:
    explicit FormatterFixture(FakeFontEngine* fonts = nullptr)
        : m_fonts(fonts ? fonts : &m_ownFonts),
          m_display(std::make_unique<MeasuringSurface>(*m_fonts)),
          m_measuring(std::make_unique<MeasuringSurface>(*m_fonts)) {
        SetMetricMapping(&m_display);
        SetMetricMapping(&m_measuring);
        m_formatter = std::make_unique<CLineFormatter>(m_display, m_measuring);
    }

    // A request for the stored bytes of a line on the running state, 2000 units wide.
    LineRequest Request(std::string_view text) {
        LineRequest r;
        r.line = 0;
        r.text = text;
        r.width = 2000;
        r.state = &m_state;
        return r;
    }

    CLineFormatter& Format(std::string_view text) {
        m_formatter->SetLine(Request(text), 1);
        return *m_formatter;
    }
    CLineFormatter& Format(const LineRequest& request) {
        m_formatter->SetLine(request, 1);
        return *m_formatter;
    }

    // "offset:x+advance" per character, with "^top" when the top offset is not 0 and "/attributes" in hex
    // when there are any.
    static std::string Dump(const CLineFormatter& f) {
        std::string out;
        for (const PlacedChar& c : f.Chars()) {
            if (!out.empty()) {
                out += ' ';
            }
            out += std::to_string(c.offset) + ":" + std::to_string(c.x) + "+" + std::to_string(c.advance);
            if (c.top != 0) {
                out += "^" + std::to_string(c.top);
            }
            if (c.attributes != 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "/%X", c.attributes);
                out += hex;
            }
        }
        return out;
    }

    FakeFontEngine m_ownFonts;
    FakeFontEngine* m_fonts;
    DeviceContext m_display;
    DeviceContext m_measuring;
    std::unique_ptr<CLineFormatter> m_formatter;
    PrintState m_state;
};

// The fields of the running state that differ from a default state, as "position=value" (hex for colours).
inline std::string StateDiff(const CLineFormatter& f) {
    static const StateField kFields[] = {StateField::WesternFont,    StateField::ParagraphJustify,
                                         StateField::Height,         StateField::Width,
                                         StateField::CharSpacing,    StateField::LineSpacing,
                                         StateField::ChineseFont,    StateField::TextColor,
                                         StateField::RuleColor,      StateField::BoldStroke,
                                         StateField::TextPattern,    StateField::Effect,
                                         StateField::EffectColor,    StateField::Italic,
                                         StateField::Rotation,       StateField::TableOpen,
                                         StateField::TablePageBreak, StateField::RuleHeight,
                                         StateField::RuleWidth,      StateField::RuleSpacing,
                                         StateField::VerticalTop,    StateField::SuperSub,
                                         StateField::Raise};
    const ExtendedPrintState fresh;
    std::string out;
    for (StateField field : kFields) {
        const std::int32_t value = f.RunningState().Get(field);
        if (value == fresh.Get(field)) {
            continue;
        }
        if (!out.empty()) {
            out += ' ';
        }
        char text[32];
        const bool colour = field == StateField::TextColor || field == StateField::RuleColor ||
                            field == StateField::EffectColor || field == StateField::Effect;
        std::snprintf(text, sizeof text, colour ? "%d=%X" : "%d=%d", static_cast<int>(field), value);
        out += text;
    }
    return out;
}

// Each byte of an ASCII text as a half-width pair, as the print-code picker inserts commands.
inline std::string HalfWidth(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += static_cast<char>(static_cast<unsigned char>(c) | 0x80);
        out += '\x29';
    }
    return out;
}

// The line-form records as "column:field/size=value".
inline std::string Records(const CLineFormatter& f) {
    std::string out;
    const auto bytes = f.LineRecords();
    for (std::size_t pos = 0; pos + LineStateRecord::kBytes <= bytes.size(); pos += LineStateRecord::kBytes) {
        const LineStateRecord r =
            ReadLineRecord(std::span<const std::uint8_t, LineStateRecord::kBytes>(bytes.data() + pos, 8));
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(r.column) + ":" + std::to_string(r.field) + "/" + std::to_string(r.size) + "=" +
               std::to_string(static_cast<std::int32_t>(r.value));
    }
    return out;
}

// A code character given in catalogue order (lead, parameter), as stored in a line (text order).
inline std::string Code(unsigned char lead, unsigned char p) {
    return {static_cast<char>(p), static_cast<char>(lead - 0x60)};
}
