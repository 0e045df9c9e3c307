// The packaging program zlp_pack: writes an installation package.
//
//   zlp_pack OUTPUT TITLE [--file SOURCE NAME] [--folder SOURCE NAME] [--item NAME TITLE FORMAT]...
//
// --file adds the file SOURCE as NAME ("PIC/A.BMP" puts it in the sub-folder PIC); --folder adds every regular
// file directly in the folder SOURCE, in name order, to the sub-folder NAME ("." for the target folder itself);
// --item gives the entry NAME a program item with the title and the command format. Texts are UTF-8 and are
// written as GBK; one without a GBK form is refused. The entries go in the order given. Exits 0 when the
// package is written and the installer's checks take it, 1 on a problem (nothing is left at OUTPUT), 2 on
// wrong arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "setup/zlp_writer.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zlp_pack OUTPUT TITLE [--file SOURCE NAME] [--folder SOURCE NAME] "
                         "[--item NAME TITLE FORMAT]...\n");
    return 2;
}

int Problem(const std::string& text) {
    std::fprintf(stderr, "zlp_pack: %s\n", text.c_str());
    return 1;
}

std::string EntryName(const zsetup::PackageEntry& entry) {
    return GbkToUtf8(entry.subFolder.empty() ? entry.fileName : entry.subFolder + "/" + entry.fileName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    std::string title;
    if (!Utf8ToGbkExact(argv[2], title)) {
        return Problem(std::string("the title has a character without a GBK form: ") + argv[2]);
    }
    std::vector<zsetup::PackageSource> sources;
    const auto add = [&](const std::string& path, const std::string& folder, const std::string& name) {
        zsetup::PackageSource source;
        source.path = path;
        if (!Utf8ToGbkExact(folder, source.entry.subFolder) || !Utf8ToGbkExact(name, source.entry.fileName)) {
            return false;
        }
        sources.push_back(std::move(source));
        return true;
    };
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--file" && i + 2 < argc) {
            const std::string path = argv[++i];
            const std::string name = argv[++i];
            const std::size_t slash = name.find('/');
            if (!add(path, slash == std::string::npos ? "" : name.substr(0, slash),
                     slash == std::string::npos ? name : name.substr(slash + 1))) {
                return Problem("a name without a GBK form: " + name);
            }
        } else if (option == "--folder" && i + 2 < argc) {
            const std::string folder = argv[++i];
            const std::string name = argv[++i];
            std::vector<std::filesystem::path> files;
            std::error_code error;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
                 it.increment(error)) {
                std::error_code kind;
                if (it->is_regular_file(kind)) {
                    files.push_back(it->path());
                }
            }
            if (error) {
                return Problem(folder + ": " + error.message());
            }
            std::sort(files.begin(), files.end());
            for (const std::filesystem::path& file : files) {
                if (!add(file.string(), name == "." ? "" : name, file.filename().string())) {
                    return Problem("a name without a GBK form: " + file.string());
                }
            }
        } else if (option == "--item" && i + 3 < argc) {
            const std::string name = argv[++i];
            std::string itemTitle;
            std::string format;
            if (!Utf8ToGbkExact(argv[++i], itemTitle) || !Utf8ToGbkExact(argv[++i], format)) {
                return Problem("an item text without a GBK form for " + name);
            }
            const auto entry = std::find_if(sources.begin(), sources.end(), [&](const zsetup::PackageSource& s) {
                return EntryName(s.entry) == name;
            });
            if (entry == sources.end()) {
                return Problem("no entry " + name + " for the item");
            }
            entry->entry.itemTitle = itemTitle;
            entry->entry.itemFormat = format;
        } else {
            return Usage();
        }
    }
    std::string problem;
    if (!zsetup::WritePackage(argv[1], title, sources, &problem)) {
        return Problem(problem);
    }
    return 0;
}
