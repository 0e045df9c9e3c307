// The file level of a PDF document: numbered objects written in any order, streams deflated, the
// cross-reference table and the trailer. The document is written to a temporary file beside the chosen
// path and renamed over it only when it is complete, so a failed run never leaves a truncated document
// (nor destroys the file that was there).
#pragma once

#include <QSaveFile>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct z_stream_s;

class PdfFileWriter {
public:
    // Opens the temporary file for `path` (UTF-8); IsOk() tells whether it could be made.
    explicit PdfFileWriter(const std::string& path);
    ~PdfFileWriter();
    PdfFileWriter(const PdfFileWriter&) = delete;
    PdfFileWriter& operator=(const PdfFileWriter&) = delete;

    // False once anything could not be written; nothing written after that counts.
    bool IsOk() const { return m_ok; }
    // Why the file could not be made (an errno value); 0 when it was.
    int OpenError() const { return m_openError; }

    // A new object number, written later with WriteObject or WriteStream.
    int NewObject();
    // The object whole: its body is a dictionary, array or other value in PDF syntax.
    void WriteObject(int id, std::string_view body);
    // A stream object: `entries` are the dictionary's entries apart from Length and Filter; the data are
    // deflated.
    void WriteStream(int id, std::string_view entries, std::string_view data);
    // Writes the cross-reference table and the trailer and puts the file in place; false when anything
    // failed (the chosen path is then left as it was). Objects never written are written as null.
    bool Finish(int catalog, int info);

    // A text string for a document dictionary (UTF-16 with a byte-order mark, as hexadecimal).
    static std::string TextString(std::string_view utf8);

private:
    // Starts object id at the current offset; false (and the writer failed) for a number never given.
    bool BeginObject(int id);
    void Put(std::string_view bytes);
    void Flush();

    QSaveFile m_file;
    bool m_ok = false;
    int m_openError = 0;
    bool m_finished = false;
    std::string m_buffer;
    std::uint64_t m_offset = 0;
    std::vector<std::uint64_t> m_offsets;  // by object number; 0: not written yet
    // One deflater for every stream, reset between them.
    std::unique_ptr<z_stream_s> m_deflater;
    bool m_deflaterReady = false;
    // Room for deflated streams, kept from stream to stream.
    std::unique_ptr<unsigned char[]> m_deflated;
    std::size_t m_deflatedRoom = 0;
};

// A number in PDF syntax (the C locale's digits, at most three decimals, no exponent) appended to `out`.
void AppendPdfNumber(std::string& out, double value);
// The low 16 bits of value as four hexadecimal digits (capitals), as PDF hexadecimal strings hold glyph ids
// and UTF-16 units.
void AppendPdfHex16(std::string& out, std::uint32_t value);
// The red, green and blue of a colour as three PDF numbers from 0 to 1.
void AppendPdfColor(std::string& out, std::uint32_t colorRef);
