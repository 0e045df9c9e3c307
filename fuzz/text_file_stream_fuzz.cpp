// The text-file stream in each mode: plain lines with and without the double-byte rule under each line-end
// rule and buffer size, packed scrambled records, and lines read from memory. Every line keeps its limit and
// holds no line-end or end byte, every read moves on, and the stream's position never passes the data.

#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/api/memory_file.h"
#include "textlib/line_limit.h"
#include "textlib/text_file_stream.h"

namespace {

void CheckLine(const std::string& line, std::size_t limit) {
    FUZZ_CHECK(line.size() <= limit + 1);
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte != 0x00 && byte != 0x0A && byte != 0x0D && byte != TEXT_END_MARK);
    }
}

void ReadAll(std::string_view bytes, std::size_t bufferSize, LineEndRule rule, DoubleByteRule doubleByte,
             std::size_t limit) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    TextFileStream stream(bufferSize, file, rule);
    std::string line;
    std::size_t reads = 0;
    while (stream.ReadLine(line, doubleByte, limit) != LineEnd::EndOfText) {
        CheckLine(line, limit);
        FUZZ_CHECK(stream.NextBytePosition() <= bytes.size());
        FUZZ_CHECK(++reads <= bytes.size());
    }
    FUZZ_CHECK(line.empty());
}

void ReadPacked(std::string_view bytes, std::uint8_t key) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    TextFileStream stream(4096, file);
    std::string line;
    std::size_t reads = 0;
    while (stream.ReadPackedLine(line, key) != LineEnd::EndOfText) {
        CheckLine(line, kTextLineLimit);
        FUZZ_CHECK(++reads <= bytes.size() * 4096 + 1);
    }
}

void ReadFromMemory(std::string_view bytes, std::size_t limit) {
    std::size_t cursor = 0;
    std::string line;
    while (ReadBufferLine(line, limit, bytes, cursor) != LineEnd::EndOfText) {
        CheckLine(line, limit);
        FUZZ_CHECK(cursor <= bytes.size());
    }
    FUZZ_CHECK(cursor <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::uint8_t choice = fuzz::TakeByte(input);
    const std::size_t bufferSize = (choice & 3) == 0 ? 4 : (choice & 3) == 1 ? 1024 : 4096;
    const std::size_t limit = (choice & 4) != 0 ? kMaxLineText : kTextLineLimit;
    for (const LineEndRule rule : {LineEndRule::Detect, LineEndRule::CrTable, LineEndRule::LfIsHard}) {
        for (const DoubleByteRule doubleByte : {DoubleByteRule::On, DoubleByteRule::Off}) {
            ReadAll(input, bufferSize, rule, doubleByte, limit);
        }
    }
    ReadPacked(input, choice);
    ReadFromMemory(input, (choice & 8) != 0 ? 3 + choice % 64 : limit);
    return 0;
}
