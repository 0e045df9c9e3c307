/*
 * Registers programs with a freedesktop desktop by writing small text files into its data and
 * configuration folders. DesktopFoldersFor picks personal or system-wide folders; the group, item
 * and document type methods then build their file's text and pass it to WriteFile. A shared
 * category ties the items to the group's menu, and a hash of the title names an item's file, so
 * the same title leads back to the same file.
 */
#include "platform/api/program_manager.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/api/confined_writer.h"
#include "platform/api/desktop_launch.h"
#include "platform/api/make_folders.h"
#include "platform/api/markup_text.h"
#include "platform/api/xdg_folders.h"

namespace {

constexpr const char* kCategory = "X-ZOLT98";
constexpr const char* kDirectoryFile = "zolt98.directory";
constexpr const char* kMimeType = "application/x-zolt98-document";

// The slash is added before the prefix comparison so that /homework does not count as below /home.
// The comparison is purely textual: links and ".." are not resolved. An empty folder contains
// nothing.
bool IsBelow(const std::string& path, const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    std::string prefix = folder;
    if (prefix.back() != '/') {
        prefix += '/';
    }
    return path == folder || path.compare(0, prefix.size(), prefix) == 0;
}

// Bytes from 0x80 up pass, so UTF-8 text is accepted.
bool HasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// The digits are padded to 16, so the names have a fixed length; the 17th byte holds the
// terminator.
std::string Hex64(std::uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

}  // namespace

DesktopFolders DesktopFoldersFor(const std::string& target) {
    const std::string home = HomeFolder();
    // System-wide folders are chosen only for root with a target outside the home folders. A root
    // user installing below /home, /root or their own home still gets personal folders.
    if (::geteuid() == 0 && !IsBelow(target, home) && !IsBelow(target, "/home") && !IsBelow(target, "/root")) {
        return DesktopFolders{"/usr/local/share", "/etc/xdg", false};
    }
    return DesktopFolders{XdgDataHome(), XdgConfigHome(), true};
}

std::string DesktopStringValue(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Control characters without an escape of their own become spaces, so they cannot
                // break the line-based file.
                out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
        }
    }
    return out;
}

// Two layers of escaping apply, and their order matters: arguments are quoted first, then the
// whole line is escaped as a string value. The argument a$b becomes "a\$b" after quoting and
// "a\\$b" in the file; a single backslash ends up as four.
std::string DesktopExecValue(const std::vector<std::string>& arguments) {
    // The characters for which the desktop entry rules ask an argument to be quoted.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string exec;
    for (const std::string& argument : arguments) {
        if (!exec.empty()) {
            exec += ' ';
        }
        // An empty argument has to be quoted, or it would vanish from the command line.
        const bool quoted = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
        if (quoted) {
            exec += '"';
        }
        for (const char c : argument) {
            if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
                exec += '\\';
            }
            exec += c;
            // A lone percent sign starts a field code in an Exec line, so a literal one is
            // doubled, quoted or not.
            if (c == '%') {
                exec += '%';
            }
        }
        if (quoted) {
            exec += '"';
        }
    }
    return DesktopStringValue(exec);
}

// The name is a 64-bit FNV-1a hash of the title's bytes, so slashes or other odd characters in a
// title never reach the file system. Changing the hash would keep ReplaceItem from finding items
// written before.
std::string XdgProgramManager::ItemFileName(std::string_view title) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : title) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return "zolt98-" + Hex64(hash) + ".desktop";
}

bool XdgProgramManager::WriteFile(const std::string& base, const std::string& folder, const std::string& name,
                                  const std::string& bytes) {
    const std::string path = base + "/" + folder;
    int error = 0;
    // An empty base is refused before anything is created, as the path would otherwise start at
    // the root folder.
    if (base.empty() || !MakeFolders(path, m_folders.personal ? base : std::string(), nullptr, &error)) {
        return false;
    }
    ConfinedWriter writer;
    if (!writer.Open(path)) {
        return false;
    }
    const ConfinedWriter::Entry existing = writer.Examine(0, name);
    // A folder, link or other special entry under that name makes the write fail; just a missing
    // or regular file may be written.
    if (existing.kind != ConfinedWriter::EntryKind::kMissing && existing.kind != ConfinedWriter::EntryKind::kRegular) {
        return false;
    }
    const int file = writer.CreateFile(0, name, 0644);
    // The steps stop at the first failure, so a file that could not be written in full is not
    // committed.
    return file >= 0 &&
           writer.Write(file, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}) &&
           writer.Commit();
}

// The directory file, which carries the group's shown name, is written before the menu that refers
// to it, and a failure there skips the menu. The name is escaped twice in different ways: as a
// desktop string for the one, as markup for the other.
bool XdgProgramManager::CreateGroup(std::string_view name) {
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + DesktopStringValue(name) + "\n";
    const std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + MarkupEscaped(name) + "</Name>\n"
        "    <Directory>" + kDirectoryFile + "</Directory>\n"
        "    <Include>\n"
        "      <Category>" + kCategory + "</Category>\n"
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    return WriteFile(m_folders.dataHome, "desktop-directories", kDirectoryFile, directory) &&
           WriteFile(m_folders.configHome, "menus/applications-merged", "zolt98.menu", menu);
}

bool XdgProgramManager::ReplaceItem(std::string_view title) {
    const std::string path = m_folders.dataHome + "/applications/" + ItemFileName(title);
    // An item that does not exist counts as removed, so a first installation succeeds here too.
    // Other errors are reported as failure.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool XdgProgramManager::AddItem(const std::vector<std::string>& arguments, std::string_view title) {
    if (arguments.empty() || arguments.front().empty()) {
        return false;
    }
    // Control bytes are refused rather than escaped: DesktopStringValue turns some of them into
    // spaces, which would silently change the command being run.
    for (const std::string& argument : arguments) {
        if (HasControlByte(argument)) {
            return false;
        }
    }
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopStringValue(title) +
                              "\nExec=" + DesktopExecValue(arguments) + "\nCategories=Office;" + kCategory +
                              ";\n";
    return WriteFile(m_folders.dataHome, "applications", ItemFileName(title), entry);
}

bool XdgProgramManager::RegisterDocumentType(const std::string& editorPath) {
    if (editorPath.empty() || HasControlByte(editorPath)) {
        return false;
    }
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
        "    <comment>ZOLT98\xE6\x96\x87\xE6\xA1\xA3</comment>\n"
        "    <glob pattern=\"*.zlt\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // The editor's own entry: hidden from the menus, it only offers the editor for the document type.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=ZOLT98\nNoDisplay=true\nExec=" +
                              DesktopExecValue({editorPath}) + " %f\nMimeType=" + kMimeType + ";\n";
    // Both files must be in place before the cache tools start, since those read the folders just
    // written.
    if (!WriteFile(m_folders.dataHome, "mime/packages", "zolt98.xml", types) ||
        !WriteFile(m_folders.dataHome, "applications", "zolt98-documents.desktop", entry)) {
        return false;
    }
    // The desktop's caches take the new type at once; without the tools they catch up on their own.
    if (DesktopLauncher* launcher = CurrentDesktopLauncher()) {
        launcher->Launch(LaunchCommand{"update-mime-database", {m_folders.dataHome + "/mime"}});
        launcher->Launch(LaunchCommand{"update-desktop-database", {m_folders.dataHome + "/applications"}});
    }
    return true;
}
