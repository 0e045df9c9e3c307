// A tool, not a benchmark: writes an installation package.
//
//   zlp_pack OUTPUT TITLE [--folder DIR] [--file SOURCE NAME] [--item NAME TITLE FORMAT]...
//
// --folder adds the files of DIR and of its sub-folders one level down; --file adds SOURCE as NAME ("PIC/A.BMP"
// puts it in the sub-folder PIC); --item gives the entry NAME a program item. Texts are UTF-8 and are written
// as GBK. The entries go in the order given.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "tests/setup/zlp_writer_fixture.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zlp_pack OUTPUT TITLE [--folder DIR] [--file SOURCE NAME] [--item NAME TITLE FORMAT]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using zlp_test::ZlpEntry;
    if (argc < 3) {
        return Usage();
    }
    std::vector<ZlpEntry> entries;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--folder" && i + 1 < argc) {
            for (ZlpEntry& entry : zlp_test::EntriesFromFolder(argv[++i])) {
                entries.push_back(std::move(entry));
            }
        } else if (option == "--file" && i + 2 < argc) {
            const std::string source = argv[++i];
            const std::string name = argv[++i];
            const std::size_t slash = name.find('/');
            ZlpEntry entry;
            entry.subFolder = slash == std::string::npos ? "" : Utf8ToGbk(name.substr(0, slash));
            entry.fileName = Utf8ToGbk(slash == std::string::npos ? name : name.substr(slash + 1));
            entry.data = zlp_test::ReadBytes(source);
            entries.push_back(std::move(entry));
        } else if (option == "--item" && i + 3 < argc) {
            const std::string name = argv[++i];
            const std::string title = argv[++i];
            const std::string format = argv[++i];
            bool found = false;
            for (ZlpEntry& entry : entries) {
                const std::string path = entry.subFolder.empty() ? entry.fileName : entry.subFolder + "/" + entry.fileName;
                if (GbkToUtf8(path) == name) {
                    entry.itemTitle = Utf8ToGbk(title);
                    entry.itemFormat = Utf8ToGbk(format);
                    found = true;
                }
            }
            if (!found) {
                std::fprintf(stderr, "zlp_pack: no entry %s\n", name.c_str());
                return 1;
            }
        } else {
            return Usage();
        }
    }
    if (!zlp_test::WriteBytes(argv[1], zlp_test::PackageBytes(Utf8ToGbk(argv[2]), entries))) {
        std::fprintf(stderr, "zlp_pack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
