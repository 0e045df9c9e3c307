#pragma once
// The field description of a dBASE III table together with one value buffer per field: the current record's
// text in the form it has in the file. The same list carries a row of a text table into a record and back.
//
// Values are byte strings of exactly the field's length (GBK text, blank-padded); names are GBK too. Field
// indexes are 0-based in file order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Type letters of dBASE III fields.
inline constexpr char kDbfCharacter = 'C';
inline constexpr char kDbfNumeric = 'N';
inline constexpr char kDbfLogical = 'L';
inline constexpr char kDbfDate = 'D';
inline constexpr char kDbfMemo = 'M';

// Bytes of a name the list keeps (its terminator not counted).
inline constexpr std::size_t kDbfNameKept = 32;
// Longest name a file descriptor holds.
inline constexpr std::size_t kDbfFileNameLength = 10;
// Length a memo field has in the record: the decimal number of the memo's first block.
inline constexpr int kDbfMemoLength = 10;

struct DbfField {
    std::string name;           // at most kDbfNameKept bytes, never empty
    std::uint16_t length = 0;   // bytes in the record, at least 1
    std::uint8_t decimals = 0;  // 0 unless an N field
    char type = kDbfCharacter;  // one of "CNLDM"
    std::string value;          // always exactly length bytes
};

// Room for a date value shown as yyyy.mm.dd.
using DbfDateRoom = std::array<char, 10>;

// The display text of a value of a field of the type (see CDbfFieldList::GetDisplayText): a view of the value,
// or of room for a date shown with its dots.
std::string_view DbfDisplayView(std::string_view value, char type, DbfDateRoom& room);

// Whether SetFromTableRow reads the cells into the values or writes the values into the cells.
enum class TableRowDirection { RecordToCells = 0, CellsToRecord = 1 };

class CDbfFieldList {
public:
    CDbfFieldList() = default;
    virtual ~CDbfFieldList() = default;
    CDbfFieldList(const CDbfFieldList&) = delete;
    CDbfFieldList& operator=(const CDbfFieldList&) = delete;

    // Appends a field by the type rules: C any length; D of length 7 or less becomes C of that length, else
    // length 8; L length 1; M of a length other than 10 becomes C; N decimals with bit 7 set become 0, and
    // length 20 or more, decimals above 15 or a length below decimals + 2 make it C. The letter's case is
    // ignored; a letter outside "CNLDM", a length of 0 or one above 65535 refuses with 0. The name is trimmed
    // of blanks and kept to kDbfNameKept bytes; an empty name becomes "第n列" (n the new field's 1-based
    // number). The value starts as SetText of an empty text. Returns 1.
    int AddField(std::string_view name, int length, char type, int decimals);
    // AddField followed by the setter on the new field; 0 when the field is refused.
    int AddIntField(std::string_view name, int length, char type, int decimals, long value);
    int AddDoubleField(std::string_view name, int length, char type, int decimals, double value);
    int AddTextField(std::string_view name, int length, char type, int decimals, std::string_view text);

    int GetCount() const { return static_cast<int>(m_fields.size()); }
    // The field, null for an index out of range.
    const DbfField* GetField(int i) const {
        return i >= 0 && i < GetCount() ? &m_fields[static_cast<std::size_t>(i)] : nullptr;
    }
    // Name and value, empty for an index out of range.
    std::string_view GetName(int i) const;
    std::string_view GetValue(int i) const;
    // 0 for an index out of range.
    int GetLength(int i) const;
    char GetType(int i) const;
    int GetDecimals(int i) const;

    // Stores the text into field i converted by its type (see the source for the rules of each type); an N or
    // D field given a double-byte character other than the full-width blank becomes a C field for good,
    // unless the types are fixed: then it keeps its type and stores its empty value (0 in an N field, blanks
    // in a D field).
    // Returns the field length, 0 for a bad index.
    int SetText(int i, std::string_view text);
    // Store a number: C and N right-aligned ("*" over the field when too long; SetDouble writes C fields
    // with 14 significant digits, cut to the field's length when longer), L "T" for non-zero, D the date of a
    // day count from 1 to 1098000 and today for any other. Return the field length, 0 for a bad index.
    int SetInt(int i, long value);
    int SetDouble(int i, double value);

    // The value without trailing blanks; a D value of eight digits is shown as yyyy.mm.dd. Returns the field
    // length (0 and an empty buffer for a bad index).
    int GetDisplayText(int i, std::string& buffer) const;
    // The same display text without a copy: a view of the value, or of room for a date shown with its dots;
    // valid while the value and room stay. Empty for a bad index.
    std::string_view GetDisplayView(int i, DbfDateRoom& room) const;
    // L: 1 for true ("T", or "Y" as other writers store it, either case), else 0; D: the day count of the
    // date, 0 when the value is no date; others the decimal value of the text. 0 for a bad index.
    double GetNumber(int i) const;

    // Makes every name a valid file field name: digits, upper-case letters and Chinese characters only, at
    // most 10 bytes, "F" and the 1-based number when empty, and unique (a two-character suffix 01 to ZZ).
    void MakeValidFieldNames();
    // Fills every value with blanks.
    void ClearValues();

    // Walks the fields with the cells of a table line's text (without its line-kind byte): field n belongs to
    // the n-th cell wider than one column, which must be as wide as the field or one column wider (L any
    // width, D wider than 7 columns). CellsToRecord stores each cell's text through SetText; RecordToCells
    // writes each display text into its cell (box-drawing characters turned into dashes, a date's century
    // dropped when too wide, cut to the cell, numbers right-aligned and others left-aligned), the rest of the
    // line moving along. Returns 0 when every field was handled, else the 1-based number of the field where
    // the walk stopped.
    int SetFromTableRow(std::string& line, TableRowDirection direction);
    // Stores the text of the cell around the 1-based display column into the field; -1 when the cell is
    // narrower than 2 columns or the field stores nothing, else 0.
    int SetFromCell(std::string_view line, int column, int field);

    // Whether the field types are those of a file's header, which no value may change.
    bool TypesFixed() const { return m_typesFixed; }

    // A count that moves on whenever a value or a field may have changed: while it stays, every value and
    // type is as it was (a form tells so that the record it shows is still the buffer's).
    std::uint64_t ValueChanges() const { return m_valueChanges; }

protected:
    // The field for writing (counted as a change), null for an index out of range.
    DbfField* Field(int i);
    void FixTypes() { m_typesFixed = true; }
    void RemoveAllFields() {
        m_fields.clear();
        ++m_valueChanges;
    }

private:
    std::vector<DbfField> m_fields;
    bool m_typesFixed = false;
    std::uint64_t m_valueChanges = 0;
};

// Today's local date as a date value: eight digits yyyymmdd.
std::string DbfTodayValue();
