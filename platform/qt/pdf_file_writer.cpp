/*
 * Writes a PDF file object by object and keeps the byte offset of each for the cross-reference
 * table at the end. A caller reserves numbers with NewObject, fills them in any order through
 * WriteObject or WriteStream, and closes with Finish. All output passes through Put, which counts
 * and buffers it. Failures gather in m_ok: once it is false no more bytes reach the file, and
 * Finish discards the result instead of committing it. The free functions at the end format
 * numbers, hex digits and colours for PDF text.
 */
#include "platform/qt/pdf_file_writer.h"

#include <zlib.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace {

// Level 1 deflates page contents and font files to about a quarter at a fraction of the default level's
// time; higher levels gain a few per cent for several times the time.
constexpr int kDeflateLevel = 1;
// Bytes gathered before they go to the file.
constexpr std::size_t kBufferBytes = 1u << 20;

// Pads with zeros on the left up to the width: 1234 at width 10 becomes 0000001234. A longer
// number is never cut, and width 0 means no padding.
void AppendDecimal(std::string& out, std::uint64_t value, int width) {
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ec;
    const auto length = static_cast<int>(end - digits.data());
    out.append(static_cast<std::size_t>(std::max(0, width - length)), '0');
    out.append(digits.data(), end);
}

}  // namespace

PdfFileWriter::PdfFileWriter(const std::string& path)
    : m_file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))),
      m_deflater(std::make_unique<z_stream>()) {
    // make_unique zeroes the z_stream, which makes zlib use its default allocator. The one
    // deflater serves every stream, and the flag tells the destructor whether there is a state to
    // end.
    m_deflaterReady = deflateInit(m_deflater.get(), kDeflateLevel) == Z_OK;
    if (!m_deflaterReady) {
        m_openError = ENOMEM;
    } else if (path.empty()) {
        m_openError = ENOENT;
    } else {
        // Cleared so that a value left by some earlier call is not taken for the reason of this
        // open.
        errno = 0;
        m_ok = m_file.open(QIODevice::WriteOnly);
        if (!m_ok) {
            // The reason the system gave for the file beside the path (a folder the user may not write, a
            // folder that is not there).
            m_openError = errno != 0 ? errno : EIO;
        }
    }
    // Slot 0 stands for object 0, the head of the table's free list. The first NewObject therefore
    // returns 1, and a number is also its index here.
    m_offsets.push_back(0);
    m_buffer.reserve(kBufferBytes + (64u << 10));
    // The binary comment tells transfer programs that the file is not text.
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfFileWriter::~PdfFileWriter() {
    if (m_deflaterReady) {
        deflateEnd(m_deflater.get());
    }
    if (!m_finished && m_file.isOpen()) {
        m_file.cancelWriting();
    }
}

int PdfFileWriter::NewObject() {
    // Offset 0 marks a number as reserved but not yet written; no real object starts there, since
    // the header comes first.
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size() - 1);
}

void PdfFileWriter::Put(std::string_view bytes) {
    // Counts bytes still in the buffer too, so m_offset is the position in the finished file and
    // not what has been written so far.
    m_offset += bytes.size();
    if (bytes.size() >= kBufferBytes / 4) {
        // Large pieces go to the file as they are.
        Flush();
        m_ok = m_ok && m_file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size());
        return;
    }
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferBytes) {
        Flush();
    }
}

void PdfFileWriter::Flush() {
    if (m_ok && !m_buffer.empty()) {
        m_ok = m_file.write(m_buffer.data(), static_cast<qint64>(m_buffer.size())) ==
               static_cast<qint64>(m_buffer.size());
    }
    // Emptied after a failure as well, so the buffer does not keep growing while the caller
    // carries on.
    m_buffer.clear();
}

// A number that NewObject did not hand out fails the whole file. The offset is noted before the
// head is put, because the table must point at the "7 0 obj" line itself.
bool PdfFileWriter::BeginObject(int id) {
    if (id <= 0 || static_cast<std::size_t>(id) >= m_offsets.size()) {
        m_ok = false;
        return false;
    }
    m_offsets[static_cast<std::size_t>(id)] = m_offset;
    std::string head;
    AppendDecimal(head, static_cast<std::uint64_t>(id), 0);
    head += " 0 obj\n";
    Put(head);
    return true;
}

void PdfFileWriter::WriteObject(int id, std::string_view body) {
    if (BeginObject(id)) {
        Put(body);
        Put("\nendobj\n");
    }
}

void PdfFileWriter::WriteStream(int id, std::string_view entries, std::string_view data) {
    z_stream& z = *m_deflater;
    // With room for deflateBound bytes a single deflate call can finish the stream, so no loop is
    // needed. The buffer is kept between calls and at least doubles when it grows; its old
    // contents are not needed.
    const std::size_t bound = deflateBound(&z, static_cast<uLong>(data.size()));
    if (bound > m_deflatedRoom) {
        m_deflatedRoom = std::max(bound, m_deflatedRoom * 2);
        m_deflated = std::make_unique_for_overwrite<unsigned char[]>(m_deflatedRoom);
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = m_deflated.get();
    z.avail_out = static_cast<uInt>(bound);
    const int result = m_deflaterReady ? deflate(&z, Z_FINISH) : Z_STREAM_ERROR;
    // Read before deflateReset, which sets total_out back to 0 for the next stream.
    const std::size_t length = z.total_out;
    if (result != Z_STREAM_END || deflateReset(&z) != Z_OK) {
        m_ok = false;
        return;
    }
    std::string body = "<<";
    body += entries;
    // Length is the deflated size; the line break before endstream is not part of it.
    body += "/Filter/FlateDecode/Length ";
    AppendDecimal(body, length, 0);
    body += ">>\nstream\n";
    if (BeginObject(id)) {
        Put(body);
        Put(std::string_view(reinterpret_cast<const char*>(m_deflated.get()), length));
        Put("\nendstream\nendobj\n");
    }
}

bool PdfFileWriter::Finish(int catalog, int info) {
    // Numbers reserved but never written become null objects, so that each table entry points at a
    // real object.
    for (std::size_t id = 1; id < m_offsets.size(); ++id) {
        if (m_offsets[id] == 0) {
            WriteObject(static_cast<int>(id), "null");
        }
    }
    // Taken after the loop above, which may still move the end of the objects.
    const std::uint64_t xref = m_offset;
    std::string table = "xref\n0 ";
    AppendDecimal(table, m_offsets.size(), 0);
    table += "\n0000000000 65535 f \n";
    for (std::size_t id = 1; id < m_offsets.size(); ++id) {
        // Each entry must be exactly 20 bytes, as readers seek by number: ten digits of offset,
        // then ten more characters including the space before the line break.
        AppendDecimal(table, m_offsets[id], 10);
        table += " 00000 n \n";
    }
    table += "trailer\n<</Size ";
    AppendDecimal(table, m_offsets.size(), 0);
    table += "/Root ";
    AppendDecimal(table, static_cast<std::uint64_t>(catalog), 0);
    table += " 0 R/Info ";
    AppendDecimal(table, static_cast<std::uint64_t>(info), 0);
    table += " 0 R>>\nstartxref\n";
    AppendDecimal(table, xref, 0);
    table += "\n%%EOF\n";
    Put(table);
    Flush();
    // Set on both outcomes, so the destructor does not cancel the file again.
    m_finished = true;
    if (!m_ok) {
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

// Gives a hex string in big-endian UTF-16 behind its byte order mark: "A" becomes <FEFF0041>. A
// character beyond 16 bits takes two QChars and so eight digits. Hex needs no escaping of brackets
// or backslashes.
std::string PdfFileWriter::TextString(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out = "<FEFF";
    for (const QChar c : text) {
        AppendPdfHex16(out, c.unicode());
    }
    out += '>';
    return out;
}

// Rounds to three decimals and never uses an exponent, which PDF does not allow. Infinities, NaN
// and sizes above 1e12 become 0, which also keeps the integer cast below in range.
void AppendPdfNumber(std::string& out, double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    std::array<char, 48> digits{};
    if (!std::isfinite(rounded) || std::fabs(rounded) > 1e12) {
        out += '0';
        return;
    }
    const double whole = std::trunc(rounded);
    std::to_chars_result r{};
    if (whole == rounded) {
        // The integer cast drops the sign of a negative zero: -0.0004 is written as 0.
        r = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<long long>(whole));
    } else {
        r = std::to_chars(digits.data(), digits.data() + digits.size(), rounded, std::chars_format::fixed, 3);
        // 0.5 is printed as 0.500 and cut to 0.5. The loop stops before the point, because a value
        // that is not whole has a nonzero decimal.
        while (r.ptr[-1] == '0') {
            --r.ptr;
        }
    }
    std::string_view text(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
    if (text == "-0") {
        text = "0";
    }
    out += text;
}

// Writes the low 16 bits as four digits, highest first; higher bits are ignored.
void AppendPdfHex16(std::string& out, std::uint32_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(value >> shift) & 0xF];
    }
}

// Takes the lowest byte first and scales each to 0..1: 0x0080FF gives "1 0.502 0".
void AppendPdfColor(std::string& out, std::uint32_t colorRef) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (shift > 0) {
            out += ' ';
        }
        AppendPdfNumber(out, ((colorRef >> shift) & 0xFF) / 255.0);
    }
}
