// Random lines of bytes, code characters and command fragments: the formatter never reads outside the line
// (the sanitizer build checks), places only characters inside it, in order, and its compact record gives the
// state it ends with. A line laid out twice leaves the node list as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "formatter/line_formatter.h"
#include "tests/document/generated_document.h"
#include "tests/formatter/formatter_fixture.h"

namespace {

using generated::Random;

const char* const kFragments[] = {
    "^",        "^#",        "^#FC(",    "^#FTS(",   "^#fcc(1,", "^#BC(",    "^#-FP()",  "^#FP(1,",
    "^#CC(",    "^#RT(",     "^#CRT(",   "^#LN(",    "^#PF(",    "^*(",      "^\\(",     "^&(",
    "^$",       "$^",        "^@",       "^@%<",     "^@Zz",     "^^",       "(",        ")",
    "((1,2,3)", "(255,0,0)", ",",        "-",        "1",        "2,1,3",    "20",       "A.BMP",
    "\xA9\xB0", "\xA9\xA4",  "\xA9\xA6", "\xA9\xBC", "\xA1\xA3", "\xA1\xB0", "\xA3\xAC", "\xB0\xA1",
    "\x7F",     " ",         "\xDE\x29", "\xA3\x29", "\xA8\x29",
};

std::string RandomLine(Random& random) {
    static const char kKinds[] = {'\x0A', '\x0D', 'x'};
    std::string line(1, kKinds[random.Next(3)]);
    const std::uint32_t parts = random.Next(40);
    for (std::uint32_t i = 0; i < parts; ++i) {
        switch (random.Next(4)) {
            case 0:
                line.push_back(static_cast<char>(random.Next(256)));
                break;
            case 1:  // a code character in text order
                line.push_back(static_cast<char>(0x80 + random.Next(0x80)));
                line.push_back(static_cast<char>(0x21 + random.Next(0x1F)));
                break;
            default:
                line += kFragments[random.Next(std::size(kFragments))];
                break;
        }
    }
    return line;
}

TEST(FormatterRandomTest, RandomLinesStayInsideTheLine) {
    FormatterFixture fixture;
    AttrNodeList nodes;
    LineSettingList settings;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Random random(seed);
        for (int n = 0; n < 400; ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " line " << n);
            // A copy of exactly the line's bytes, so that the sanitizer sees any read past it.
            const std::string line = RandomLine(random);
            const std::unique_ptr<char[]> bytes(new char[line.size()]);
            std::copy(line.begin(), line.end(), bytes.get());
            const std::string_view text(bytes.get(), line.size());

            fixture.m_state = PrintState();
            LineRequest request = fixture.Request(text);
            request.line = static_cast<std::int32_t>(seed) * 1000 + n;
            request.justifyWidth = static_cast<std::int32_t>(random.Next(3000)) - 500;
            request.alignment = static_cast<LineAlignment>(random.Next(3));
            request.paragraphHead = random.Next(2) == 1;
            request.carriedWidth = static_cast<std::int32_t>(random.Next(2000));
            request.attrNodes = &nodes;
            request.settingNodes = &settings;
            CLineFormatter& f = fixture.Format(request);

            const std::size_t body = line.size() - (line[0] == 'x' ? 0 : 1);
            std::int32_t previous = -1;
            for (const PlacedChar& c : f.Chars()) {
                ASSERT_GE(c.offset, 0);
                ASSERT_LT(static_cast<std::size_t>(c.offset), body);
                ASSERT_GT(c.offset, previous);
                previous = c.offset;
            }
            const PrintState start = fixture.m_state;
            f.BuildStateRecord();
            PrintState replayed = start;
            std::span<const std::uint8_t> record = f.StateRecord().View();
            ASSERT_TRUE(ApplyCompactRecord(replayed, record));
            ASSERT_EQ(replayed, f.RunningState().Base());

            // The same line again finds all of its nodes.
            const std::size_t count = nodes.Size();
            CLineFormatter& again = fixture.Format(request);
            ASSERT_EQ(again.NodeChangeBits(), 0u);
            ASSERT_EQ(nodes.Size(), count);
        }
    }
}

}  // namespace
