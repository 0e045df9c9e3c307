/*
 * Converts the editor settings and the template record to and from their fixed-size stored bytes,
 * one field after another. The bytes carry no field markers, so each ToBytes and its FromBytes
 * must go through the same fields in the same order and widths.
 */
#include "document/editor_settings.h"

#include "document/record_bytes.h"

static_assert(EditorSettings::kStoredSize == 188);
static_assert(TemplateInfo::kStoredSize == 48);

EditorSettings::Bytes EditorSettings::ToBytes() const {
    Bytes bytes{};
    RecordWriter w(bytes);
    // These 13 DWORDs fill bytes 0-51, which puts typesetMode at 52.
    for (std::int32_t v :
         {loaded, windowKind, viewMode, pageFitMode, pageCaretColumn, pageCaretLine, textCaretColumn,
          textCaretLine, textFirstColumn, textFirstLine, rightBound, leftBound, ruleProtect}) {
        w.Put(v);
    }
    w.Put(typesetMode);
    w.PutZeros(3);
    for (std::int32_t v : {insertMode, showCodes, autoReform, decimals, autoWiden}) {
        w.Put(v);
    }
    // Two bytes each: 30 stops from byte 76 end at 136, where the zeros begin.
    for (std::int16_t v : tabStops) {
        w.Put(v);
    }
    w.PutZeros(12);
    w.PutBytes(reserved);
    return bytes;
}

// The record does not hold fromFile, fileLoaded and fileCaretColumn, so they keep their defaults
// here.
EditorSettings EditorSettings::FromBytes(std::span<const std::uint8_t, kStoredSize> bytes) {
    EditorSettings s;
    RecordReader r(bytes);
    for (std::int32_t* v : {&s.loaded, &s.windowKind, &s.viewMode, &s.pageFitMode, &s.pageCaretColumn,
                            &s.pageCaretLine, &s.textCaretColumn, &s.textCaretLine, &s.textFirstColumn,
                            &s.textFirstLine, &s.rightBound, &s.leftBound, &s.ruleProtect}) {
        *v = r.Get<std::int32_t>();
    }
    s.typesetMode = r.Get<std::uint8_t>();
    r.Skip(3);
    for (std::int32_t* v : {&s.insertMode, &s.showCodes, &s.autoReform, &s.decimals, &s.autoWiden}) {
        *v = r.Get<std::int32_t>();
    }
    for (std::int16_t& v : s.tabStops) {
        v = r.Get<std::int16_t>();
    }
    r.Skip(12);
    r.GetBytes(s.reserved);
    return s;
}

TemplateInfo::Bytes TemplateInfo::ToBytes() const {
    Bytes bytes{};
    RecordWriter w(bytes);
    w.Put(fromTemplate);
    w.Put(category);
    w.PutBytes(reserved);
    return bytes;
}

TemplateInfo TemplateInfo::FromBytes(std::span<const std::uint8_t, kStoredSize> bytes) {
    TemplateInfo t;
    RecordReader r(bytes);
    t.fromTemplate = r.Get<std::int32_t>();
    t.category = r.Get<std::int32_t>();
    // Kept uninterpreted so that ToBytes can write them back; 4 + 4 + 40 bytes make up the 48.
    r.GetBytes(t.reserved);
    return t;
}
