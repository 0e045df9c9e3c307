// A build tool: turns the program's own PNG art (8-bit RGB, not interlaced) into C++ source holding its
// pixels as runs of 0xFFRRGGBB values, so that the program shows the art without decoding a PNG at start.
//   art_pixels_tool OUTPUT.cpp NAME=FILE.png...
// Each NAME becomes `Bitmap NAMEPicturePixels()` (see art_pictures.h). Anything else than such a PNG stops
// the build with a message.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "art_pixels_tool: %s: %s\n", file.c_str(), why.c_str());
    std::exit(1);
}

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, top row first
};

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

Picture ReadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        Fail(file, "not a PNG file");
    }
    Picture picture;
    std::vector<std::uint8_t> compressed;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (at + 12 > bytes.size()) {
            Fail(file, "the file ends inside a chunk");
        }
        const std::uint32_t length = BigEndian32(bytes, at);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (length > bytes.size() - at - 12) {
            Fail(file, "a chunk runs past the end of the file");
        }
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            if (length != 13) {
                Fail(file, "a header of the wrong length");
            }
            picture.width = BigEndian32(bytes, data);
            picture.height = BigEndian32(bytes, data + 4);
            // Bit depth 8, colour type 2 (RGB), standard compression and filters, no interlace.
            if (bytes[data + 8] != 8 || bytes[data + 9] != 2 || bytes[data + 10] != 0 || bytes[data + 11] != 0 ||
                bytes[data + 12] != 0) {
                Fail(file, "only 8-bit RGB pictures without interlace are built in");
            }
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                              bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
        } else if (type == "IEND") {
            ended = true;
        } else if (type == "pHYs" || type == "PLTE" || type == "tRNS") {
            // The program takes the art at the screen's 96 dots per inch, opaque and in direct colour.
            Fail(file, "a " + type + " chunk, which the built-in art does not use");
        }
        at = data + length + 4;
    }
    if (picture.width == 0 || picture.height == 0 || picture.width > 4096 || picture.height > 4096) {
        Fail(file, "no header or an unreasonable size");
    }
    const std::size_t stride = std::size_t{picture.width} * 3;
    std::vector<std::uint8_t> raw((stride + 1) * picture.height);
    uLongf rawLength = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawLength, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        rawLength != raw.size()) {
        Fail(file, "the pixel data does not inflate to the picture's size");
    }
    std::vector<std::uint8_t> previous(stride, 0);
    std::vector<std::uint8_t> row(stride);
    picture.pixels.reserve(std::size_t{picture.width} * picture.height);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = raw.data() + y * (stride + 1);
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = previous[i];
            const int c = i >= 3 ? previous[i - 3] : 0;
            int predicted = 0;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = Paeth(a, b, c); break;
                default: Fail(file, "an unknown row filter");
            }
            row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
        }
        for (std::size_t x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(0xFF000000u | (std::uint32_t{row[x * 3]} << 16) |
                                     (std::uint32_t{row[x * 3 + 1]} << 8) | std::uint32_t{row[x * 3 + 2]});
        }
        previous.swap(row);
    }
    return picture;
}

// The runs of equal pixels as "{count, 0xFFRRGGBB}," lines.
std::string Runs(const Picture& picture) {
    std::ostringstream out;
    out << std::hex;
    std::size_t written = 0;
    for (std::size_t i = 0; i < picture.pixels.size();) {
        std::size_t end = i + 1;
        while (end < picture.pixels.size() && picture.pixels[end] == picture.pixels[i]) {
            ++end;
        }
        out << "{0x" << (end - i) << ", 0x" << picture.pixels[i] << "},";
        out << (++written % 6 == 0 ? "\n" : " ");
        i = end;
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: art_pixels_tool OUTPUT.cpp NAME=FILE.png...\n");
        return 2;
    }
    std::ostringstream source;
    source << "// Made by art_pixels_tool from data/art: do not edit.\n"
              "#include \"shell/art_pictures.h\"\n\nnamespace {\n";
    std::ostringstream functions;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            Fail(argument, "not NAME=FILE.png");
        }
        const std::string name = argument.substr(0, equals);
        const Picture picture = ReadPng(argument.substr(equals + 1));
        source << "static_assert(" << picture.width << " == kArtWidth && " << picture.height
               << " == kArtHeight);\nconst ArtRun k" << name << "Runs[] = {\n"
               << Runs(picture) << "};\n";
        functions << "Bitmap " << name << "PicturePixels() { return ArtPixels(k" << name << "Runs); }\n";
    }
    source << "}  // namespace\n\n" << functions.str();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << source.str();
    out.close();
    if (!out) {
        Fail(argv[1], "cannot be written");
    }
    return 0;
}
