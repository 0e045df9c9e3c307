/*
 * Checks what happens to a file before it is opened: its first bytes decide its form, and a
 * protected form must yield a password before the result becomes 1. The tests write small files
 * into a scratch folder, run PreOpenCheck and then read the global thePreOpenFindings, which holds
 * the form, protection kind, password and key byte of the latest check. Message boxes are scripted
 * and password prompts go to an Asker, so both the questions and the messages can be counted. The
 * last tests cover truncated fields and paths that cannot be read as files.
 */
#include "shell/pre_open_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "definition_test_support.h"
#include "document/pre_open_findings.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

using definition_test::ScratchFolder;

// A "WARN" file protected with the password, key byte 0x4D.
std::string WarnFile(const std::string& password, std::uint8_t key = 0x4D) {
    // The layout is a 34-byte marker, the key byte, the stored password field and a line end. The
    // field is made with the same key that stands before it, so changing one without the other
    // would make the password fail.
    std::string head = std::string("\x07\x07") + "WARN : Don't modify this file ! ";
    head += static_cast<char>(key);
    head += MakeStoredPasswordField(password, key, false) + "\r\n";
    return head + "scrambled text follows\r\n";
}

std::string PackedFile(const std::string& field, std::uint8_t key = 0x33) {
    // Same order as WarnFile with a shorter marker, but the field is passed in ready-made so that
    // tests can choose between the default password and a typed one. The 40 filler bytes keep the
    // field away from the end of the file.
    std::string head = std::string("\x07\x07") + "ZOLT-Zip-file";
    head += static_cast<char>(key);
    head += field + "\r\n";
    return head + std::string(40, 'x');
}

struct Asker {
    std::vector<std::string> answers;  // "<cancel>" cancels
    int asked = 0;
    // The returned function keeps a pointer to this Asker, which must therefore outlive the
    // context that holds it.
    std::function<bool(const char*, std::string&)> Fn() {
        return [this](const char* prompt, std::string& answer) {
            EXPECT_STREQ(prompt, kPasswordPrompt);
            // Running out of answers counts as a cancel, so an unexpected extra prompt ends the
            // check instead of looping. The call is still counted in asked.
            if (asked >= static_cast<int>(answers.size()) || answers[asked] == "<cancel>") {
                ++asked;
                return false;
            }
            answer = answers[asked++];
            return true;
        };
    }
};

TEST(PreOpenCheck, FormsByTheirFirstBytes) {
    ScratchFolder scratch;
    std::string wps(800, '\0');
    wps[0] = 3;
    wps[1] = static_cast<char>(0xFF);
    std::string encrypted = wps;
    // A nonzero byte at offset 733 is the only difference between the two headers, and it turns
    // the result from 1 to 0. The 20-byte case below ends before that offset and is let through as
    // not encrypted.
    encrypted[733] = 1;
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        std::uint32_t form;
        std::uint32_t kind;
        std::size_t messages;
    };
    const std::vector<Case> cases = {
        {"ten bytes", "0123456789", 1, kPreOpenPlainText, kProtectedNone, 0},
        {"old binary header", wps, 1, kPreOpenOldBinaryHeader, kProtectedNone, 0},
        {"encrypted old binary header", encrypted, 0, kPreOpenOldBinaryHeader, kProtectedEncryptedWps, 1},
        {"short old binary header", wps.substr(0, 20), 1, kPreOpenOldBinaryHeader, kProtectedNone, 0},
        {"short WARN marker is plain text", std::string("\x07\x07WARN abc", 10), 1, kPreOpenPlainText,
         kProtectedNone, 0},
        {"ordinary text", std::string(200, 'a'), 1, kPreOpenPlainText, kProtectedNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        const std::string path = scratch.Write("f.bin", c.bytes);
        EXPECT_EQ(PreOpenCheck(path, {}), c.result);
        EXPECT_EQ(thePreOpenFindings.fileForm, c.form);
        // Form and kind are filled in even when the file is refused, as the encrypted case shows.
        EXPECT_EQ(thePreOpenFindings.protectedKind, c.kind);
        ASSERT_EQ(boxes.Shown().size(), c.messages);
        if (c.messages != 0) {
            EXPECT_EQ(boxes.Shown()[0].text, kEncryptedWpsMessage);
        }
    }
}

TEST(PreOpenCheck, PasswordsFromOpenDocumentsAndPrompts) {
    ScratchFolder scratch;
    const std::string path = scratch.Write("w.zlt", WarnFile("SECRET"));
    struct Case {
        const char* name;
        std::vector<std::string> open;
        std::vector<std::string> answers;
        int result;
        int asked;
        std::vector<std::string> messages;
    };
    // Passwords of open documents are tried first, here the second one fits and nobody is asked.
    // Typed answers lose their outer blanks and are matched in upper case. Three wrong answers end
    // the check, with two retry messages and one final message. A blank answer acts like a cancel,
    // without any message.
    const std::vector<Case> cases = {
        {"an open document's password", {"OTHER", "SECRET"}, {}, 1, 0, {}},
        {"typed in lower case, with blanks", {}, {"  secret "}, 1, 1, {}},
        {"wrong then right", {}, {"nope", "SECRET"}, 1, 2, {kWrongPasswordRetry}},
        {"three wrong",
         {},
         {"a", "b", "c"},
         0,
         3,
         {kWrongPasswordRetry, kWrongPasswordRetry, kWrongPasswordFinal}},
        {"cancel at once", {}, {"<cancel>"}, 0, 1, {}},
        {"blank answer", {}, {"   "}, 0, 1, {}},
        {"longer than twenty bytes is cut", {}, {"SECRET" + std::string(30, 'X')}, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        // Queues an answer for each of the up to three messages that the longest case shows.
        for (int i = 0; i < 3; ++i) {
            boxes.Answer(DialogAnswer::kOk);
        }
        Asker asker{c.answers};
        PreOpenContext context;
        context.openPasswords = c.open;
        context.askPassword = asker.Fn();
        EXPECT_EQ(PreOpenCheck(path, context), c.result);
        EXPECT_EQ(asker.asked, c.asked);
        // The 36-byte answer stays wrong after the cut, so a second prompt follows, finds no
        // answer left and cancels. The messages of this case are not compared.
        if (std::string(c.name) != "longer than twenty bytes is cut") {
            ASSERT_EQ(boxes.Shown().size(), c.messages.size());
            for (std::size_t i = 0; i < c.messages.size(); ++i) {
                EXPECT_EQ(boxes.Shown()[i].text, c.messages[i]);
            }
        }
        if (c.result == 1) {
            EXPECT_EQ(thePreOpenFindings.Password(), "SECRET");
            EXPECT_EQ(thePreOpenFindings.protectedKind, kProtectedWarnHeader);
            EXPECT_EQ(thePreOpenFindings.keyByte, 0x4D);
        }
    }
}

TEST(PreOpenCheck, PackedFilesWithTheDefaultPasswordOpenWithoutAskingAndOthersAsk) {
    ScratchFolder scratch;
    const std::uint8_t key = 0x33;
    {
        const std::string path = scratch.Write("d.zlt", PackedFile(MakeDefaultPasswordField(key), key));
        Asker asker;
        PreOpenContext context;
        context.askPassword = asker.Fn();
        EXPECT_EQ(PreOpenCheck(path, context), 1);
        EXPECT_EQ(asker.asked, 0);
        // For a packed file the recorded key byte is the one in the file XORed with the password's
        // checksum, unlike the WARN form, where it is recorded unchanged.
        EXPECT_EQ(thePreOpenFindings.keyByte,
                  static_cast<std::uint8_t>(key ^ PasswordChecksum(std::string(1, kDefaultPackedPassword))));
    }
    int prompted = 0;
    // Tries each one-letter password from A to Z, since a field wrongly taken for the default
    // would open without a question. Each file must ask exactly once, which makes 26 prompts.
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string password(1, static_cast<char>(letter));
        const std::string field = MakeStoredPasswordField(password, key, true);
        EXPECT_FALSE(IsDefaultPasswordField(field, key)) << password;
        const std::string path = scratch.Write("u.zlt", PackedFile(field, key));
        Asker asker{{"<cancel>"}};
        PreOpenContext context;
        context.askPassword = asker.Fn();
        EXPECT_EQ(PreOpenCheck(path, context), 0);
        prompted += asker.asked;
    }
    EXPECT_EQ(prompted, 26);
}

TEST(PreOpenCheck, FieldsCutAtTheBytesReadAndUnreadableFiles) {
    ScratchFolder scratch;
    // 37 bytes: the marker, the key byte and two bytes of a field without a CR.
    std::string warn37 = std::string("\x07\x07") + "WARN : Don't modify this file ! " + "K" + "AB";
    ASSERT_EQ(warn37.size(), 37u);
    // 18 bytes: a packed marker, the key byte and a one-byte field at the very end.
    std::string packed18 = std::string("\x07\x07") + "ZOLT-Zip-file" + "K" + "Q";
    packed18.resize(18, 'Q');
    // Both files end inside or right after the password field. The check must still reach the
    // prompt once, using only the bytes it has, and the cancel then gives 0.
    for (const std::string& bytes : {warn37, packed18}) {
        const std::string path = scratch.Write("short.zlt", bytes);
        Asker asker{{"<cancel>"}};
        PreOpenContext context;
        context.askPassword = asker.Fn();
        EXPECT_EQ(PreOpenCheck(path, context), 0);
        EXPECT_EQ(asker.asked, 1);
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    // A missing file is refused with one message that names it, and no password function is
    // needed.
    EXPECT_EQ(PreOpenCheck((scratch.Path() / "missing.zlt").string(), {}), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("missing.zlt"), std::string::npos);
}

// A path handed to the editor that names a FIFO or a folder is refused with the read-failure message, and a
// FIFO is never opened: opening it would wait for a writer without end. (A writer stands by here, so that a
// check that did open it would read an empty file and let it open as plain text.)
TEST(PreOpenCheck, AFifoOrAFolderIsRefusedWithoutOpeningIt) {
    ScratchFolder scratch;
    const std::string fifo = (scratch.Path() / "pipe.zlt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // This open blocks until some reader opens the FIFO, so the thread waits through the whole
    // loop below if the check leaves the FIFO alone.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
    });
    const std::filesystem::path folder = scratch.Path() / "folder.zlt";
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, folder.string()}) {
        SCOPED_TRACE(path);
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        EXPECT_EQ(PreOpenCheck(path, {}), 0);
        // EXPECT with an emptiness test is used instead of ASSERT, because returning here would
        // destroy a joinable thread and terminate the program.
        EXPECT_EQ(boxes.Shown().size(), 1u);
        if (!boxes.Shown().empty()) {
            EXPECT_NE(boxes.Shown()[0].text.find(".zlt"), std::string::npos);
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
        }
    }
    // Lets the writer go when the check left the FIFO alone.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The non-blocking read open returns at once and releases the waiting writer. The reader stays
    // open until the join, so the writer gets through even if its thread starts late.
    writer.join();
    if (reader >= 0) {
        ::close(reader);
    }
}

}  // namespace
