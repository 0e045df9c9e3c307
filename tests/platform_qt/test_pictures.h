// Pictures and PDF text for the drawing tests: a small BMP file of four coloured quarters, a picture folder
// holding it, the text pdftotext reads from a PDF file with blanks, line ends and page breaks left out, and
// screenshots written into <build>/tests/screenshots.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "formatter/picture_folder.h"
#include "platform/api/bitmap.h"
#include "platform/api/geometry.h"
#include "platform/qt/qt_convert.h"

namespace testpictures {

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A 16 x 16 BMP file of four coloured quarters.
inline std::vector<std::uint8_t> QuarterBmp() {
    std::vector<std::uint8_t> bmp = {'B', 'M'};
    PutU32(bmp, 54 + 16 * 16 * 3);
    PutU32(bmp, 0);
    PutU32(bmp, 54);
    for (std::uint32_t v : {40u, 16u, 16u}) {
        PutU32(bmp, v);
    }
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i) {
        PutU32(bmp, i == 1 ? 16 * 16 * 3 : (i == 2 || i == 3 ? 3780 : 0));
    }
    for (int y = 15; y >= 0; --y) {
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8, left = x < 8;
            const ColorRef c = top ? (left ? MakeRgb(220, 40, 40) : MakeRgb(40, 160, 40))
                                   : (left ? MakeRgb(40, 40, 220) : MakeRgb(230, 200, 40));
            bmp.insert(bmp.end(),
                       {static_cast<std::uint8_t>(BlueOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                        static_cast<std::uint8_t>(RedOf(c))});
        }
    }
    return bmp;
}

// The text of a PDF file as pdftotext reads it, blanks, line ends and page breaks squeezed out; false when
// pdftotext fails.
inline bool ReadPdfText(const std::string& path, std::string& raw) {
    const std::string command = "pdftotext -enc UTF-8 '" + path + "' -";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    raw.clear();
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        raw += buffer;
    }
    return pclose(pipe) == 0;
}

inline std::string Squeezed(std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return s;
}

// A temporary picture folder holding QUARTERS.BMP (QuarterBmp), set as the picture folder while it lives.
class QuartersPictureFolder {
public:
    QuartersPictureFolder() : m_oldFolder(GetPictureFolder()) {
        const std::vector<std::uint8_t> bmp = QuarterBmp();
        std::ofstream(m_folder.filePath("QUARTERS.BMP").toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        SetPictureFolder(m_folder.path().toStdString());
    }
    ~QuartersPictureFolder() { SetPictureFolder(m_oldFolder); }
    QuartersPictureFolder(const QuartersPictureFolder&) = delete;
    QuartersPictureFolder& operator=(const QuartersPictureFolder&) = delete;

    bool IsValid() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
    std::string m_oldFolder;
};

// Writes the pixels to <build>/tests/screenshots/<name>; false when the file cannot be written.
inline bool SaveScreenshot(const Bitmap& pixels, const char* name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    return ToQImage(pixels).save(folder + "/" + name);
}

}  // namespace testpictures
