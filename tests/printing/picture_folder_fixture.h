#pragma once
// A picture folder of its own for each test, set as the program's PIC folder, a user picture folder (made
// only when a picture is copied in), and fake graphics that decode
// any file beginning with "PIC" as a small picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formatter/picture_folder.h"
#include "platform/api/graphics.h"
#include "platform/testing/recording_device.h"
#include "tests/formatter/fake_picture_graphics.h"

class PictureFolderTest : public ::testing::Test {
protected:
    PictureFolderTest() {
        SetGraphics(&m_graphics);
        m_folder = TempSubfolder("PIC");
        SetPictureFolder(m_folder);
        m_userFolder = m_root + "/user/PIC";
        SetUserPictureFolder(m_userFolder);
    }
    ~PictureFolderTest() override {
        SetPictureFolder({});
        SetUserPictureFolder({});
        SetGraphics(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    // An empty folder under this test's own temporary folder.
    std::string TempSubfolder(const std::string& name) {
        const std::string folder = m_root + "/" + name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
    static void WritePicture(const std::string& path, const std::string& tail = "") {
        std::ofstream(path, std::ios::binary) << "PIC" << tail;
    }
    void AddPicture(const std::string& name) { WritePicture(m_folder + "/" + name, name); }

    FakePictureGraphics m_graphics;
    std::string m_root = ::testing::TempDir() + "pictures_" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string m_folder;
    std::string m_userFolder;
};
