#pragma once
// The picture dialog (162): the pictures of the program's PIC folder as thumbnails, 20 to a page, any other
// picture file through "其它...", and a placement mode. It serves five uses: the foreground (0) or background
// (1) picture of characters as a caret command, the picture fill of a rectangle block (2), the paper
// background of the page setup (3) and the picture of a picture box (4). After OK the caller reads the built
// text (GBK) and the placement mode; the picture box use loads GetPicturePath().

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/dialog.h"
#include "printing/print_code_sample.h"

inline constexpr int IDD_PICTURE = 162;
inline constexpr int IDC_PICTURE_MODE = 1099;
inline constexpr int IDC_PICTURE_OTHER = 1100;
inline constexpr int IDC_PICTURE_PREV_PAGE = 1101;
inline constexpr int IDC_PICTURE_PREVIEW = 1102;
inline constexpr int IDC_PICTURE_NEXT_PAGE = 1103;
inline constexpr int IDC_THUMBNAIL_FIRST = 1153;
inline constexpr int kThumbnailsPerPage = 20;

enum PictureUse { kPictureForeground = 0, kPictureBackground = 1, kPictureFill = 2, kPicturePaper = 3, kPictureBox = 4 };

// The placement modes, list position = mode: 0 stretched, 1-9 anchored, 10 tiled, 11 fitted then tiled, 12
// fitted then centred.
inline constexpr int kPlacementModeCount = 13;
inline constexpr int kTiledPlacement = 10;

// "图像文件坏或图像格式错误,不能装入!"
extern const char* const kBadPictureFile;
// Told when a picture's path cannot stand in a print command: it holds "," or ")", is longer than the command
// reader takes, or has no GBK form.
extern const char* const kPictureNameUnfit;

// "图像文件名长于259字节,不能使用!"
extern const char* const kPictureNameTooLong;
// "不能把图像文件复制到用户的图像文件夹中!"
extern const char* const kPictureCopyFailed;

// The longest picture name a print command can carry (the command reader takes 260 bytes).
inline constexpr std::size_t kMaxCommandPictureName = 260;

DialogDesc PictureDialogLayout(int use);

// The picture files of a folder: regular files whose names do not begin with ".", sorted by name ignoring the
// case of ASCII letters (a folder lists in no useful order); empty when the folder cannot be read.
std::vector<std::string> ListPictureFolder(const std::string& folder);
// A name longer than four characters ending with ".jpg" in any case loses those four characters.
std::string CutJpgExtension(std::string name);
// The GBK form of a file-system (UTF-8) name; false when a character has none.
bool PictureNameToGbk(std::string_view utf8, std::string& gbk);
// True when the GBK name can stand inside a print command: no "," or ")", at most kMaxCommandPictureName bytes.
bool FitsPrintCommand(std::string_view gbkName);
// The text the dialog builds for a use from the placement mode and the (already cut) GBK name:
// "^#fp(" mode "," name ")", "^#bp(" mode "," name ")", mode "," name, or the name alone.
std::string BuildPictureText(int use, int mode, std::string_view gbkName);

// A thumbnail: the highlight or button-face colour, a sunken edge, and the picture fitted and centred inside
// it, loaded only while it paints. A press on it is reported to the dialog before its default handling.
class CThumbnailStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;
    void OnLButtonDown(Point p) override;

    std::string m_name;  // the file-system path shown; empty for none
    bool m_highlight = false;
    std::function<void()> m_onPress;
};

// The picture preview: white, and the picture drawn over the whole control in the placement mode (0-12).
class CPicturePreviewStatic : public DialogControl {
public:
    void OnPaint(DeviceContext& dc) override;

    std::string m_name;  // the file-system path
    int m_mode = -1;
};

class CPictureDlg : public Dialog {
public:
    explicit CPictureDlg(int use, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // After OK: the built text (GBK) and the placement mode.
    const std::string& GetText() const { return m_text; }
    int GetMode() const { return m_mode; }
    // The chosen picture's file-system path: a file of the picture folders (one taken with "其它..." is there
    // after OK).
    const std::string& GetPicturePath() const { return m_chosenPath; }

    const std::vector<std::string>& Files() const { return m_files; }
    int Page() const { return m_page; }
    int LastPage() const { return m_lastPage; }
    int ChosenThumbnail() const { return m_chosen; }
    const CThumbnailStatic& Thumbnail(int index) const { return m_thumbnails[static_cast<std::size_t>(index)]; }
    const CPicturePreviewStatic& Preview() const { return m_preview; }
    // The first line of the text sample (uses 0 and 1).
    const std::string& SampleLine() const { return m_sample.m_sample[0]; }

private:
    void ShowPage();
    void ChooseThumbnail(int index);
    void OnOther();
    // Takes the picture chosen with "其它..." into the picture folders (AdoptPictureFile) and names it there;
    // false, after a message, when it cannot be.
    bool AdoptChosenPicture();
    void RefreshPreview();
    // Builds m_text from the chosen name and the selected mode; false when either is missing or unfit.
    bool BuildText();

    int m_use;
    std::string m_folder;
    std::vector<std::string> m_files;
    int m_page = 0;
    int m_lastPage = -1;
    int m_chosen = -1;
    std::string m_chosenName;  // the name the text carries: a bare file name or a full path (file system)
    std::string m_chosenPath;  // where the picture is read from
    bool m_bOtherFolder = false;  // the choice is a file of another folder, not yet in the picture folders
    std::string m_text;
    int m_mode = -1;
    CCodeSampleStatic m_sample;
    std::array<CThumbnailStatic, kThumbnailsPerPage> m_thumbnails;
    CPicturePreviewStatic m_preview;
};
