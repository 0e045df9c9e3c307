/*
 * Builds the descriptions of three small dialogs as plain values; each function fills a fresh
 * DialogDesc and returns it, with no shared state. Chinese texts are GBK bytes written as escapes.
 * Control ids are what other code can use to reach a control, so those with changing content have
 * their own, while fixed icons and texts share IDC_STATIC.
 */
#include "controls/small_dialog_layouts.h"

namespace {

constexpr const char* kSong = "\xcb\xce\xcc\xe5";  // 宋体
constexpr const char* kOk = "\xc8\xb7\xb6\xa8";    // 确定

}  // namespace

DialogDesc InputDialogLayout() {
    DialogDesc d;
    d.resourceId = IDD_INPUT;
    d.hasCaption = false;  // no caption and no buttons: Enter confirms, Esc cancels
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {190, 38};
    const std::uint32_t edit = kStyleBorder | kStyleAutoHScroll | kStyleTabStop;
    // Both edits occupy the same rectangle and differ only in id and password style. They cover
    // each other when both are visible, so the user of this layout has to choose one.
    d.controls = {
        MakeControl(ControlKind::Static, IDC_INPUT_PROMPT, "", 6, 6, 177, 10),
        MakeControl(ControlKind::Edit, IDC_INPUT_PLAIN, "", 5, 21, 180, 12, edit),
        MakeControl(ControlKind::Edit, IDC_INPUT_PASSWORD, "", 5, 21, 180, 12, edit | kStylePassword),
    };
    return d;
}

DialogDesc UserNoticeLayout() {
    DialogDesc d;
    d.resourceId = IDD_USER_NOTICE;
    d.caption = "\xbe\xb4\xb8\xe6\xd3\xc3\xbb\xa7\xd0\xc5\xcf\xa2";  // 敬告用户信息
    d.fontFace = kSong;
    d.fontPoints = 10;
    d.size = {271, 183};
    // The notice edit starts empty and is read-only, so its text has to be set by the program;
    // long texts wrap over several lines and scroll. It ends at 157, which leaves a gap of 5 above
    // the button.
    d.controls = {
        MakeControl(ControlKind::Edit, IDC_NOTICE_TEXT, "", 4, 4, 263, 153,
                    kStyleBorder | kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleTabStop),
        MakeControl(ControlKind::Icon, IDC_STATIC, "128", 8, 161, 20, 20),
        MakeControl(ControlKind::PushButton, IDOK, "\xc8\xb7\xb6\xa8(&O)", 110, 162, 50, 14,  // 确定(&O)
                    kStyleTabStop | kStyleDefault),
    };
    return d;
}

DialogDesc AboutLayout() {
    DialogDesc d;
    d.resourceId = IDD_ABOUTBOX;
    d.caption =
        "\xb9\xd8\xd3\xda"
        "ZOLT";  // 关于ZOLT
    d.fontFace = kSong;
    d.fontPoints = 9;
    d.size = {219, 126};
    using K = ControlKind;
    // The text column starts at 40, clear of the icon that ends at 31, and its right end at 210
    // stays inside the width of 219. The last text is 20 high instead of 10 to make room for a
    // second line.
    d.controls = {
        MakeControl(K::Icon, IDC_STATIC, "128", 11, 12, 20, 20),
        // ZOLT98 中文文字表格编辑系统 (Linux 版)
        MakeControl(K::Static, IDC_STATIC,
                    "ZOLT98 \xd6\xd0\xce\xc4\xce\xc4\xd7\xd6\xb1\xed\xb8\xf1\xb1\xe0\xbc\xad\xcf\xb5\xcd\xb3"
                    " (Linux \xb0\xe6)",
                    40, 12, 170, 10),
        MakeControl(K::Static, IDC_STATIC, "\xb0\xe6\xb1\xbe 1.0", 40, 28, 170, 10),  // 版本 1.0
        // 作者：ZOLT98 开发组
        MakeControl(K::Static, IDC_STATIC,
                    "\xd7\xf7\xd5\xdf\xa3\xba"
                    "ZOLT98 \xbf\xaa\xb7\xa2\xd7\xe9",
                    40, 48, 170, 10),
        // 联系：请通过本程序的项目主页提交问题和建议
        MakeControl(K::Static, IDC_STATIC,
                    "\xc1\xaa\xcf\xb5\xa3\xba\xc7\xeb\xcd\xa8\xb9\xfd\xb1\xbe\xb3\xcc\xd0\xf2\xb5\xc4\xcf\xee"
                    "\xc4\xbf\xd6\xf7\xd2\xb3\xcc\xe1\xbd\xbb\xce\xca\xcc\xe2\xba\xcd\xbd\xa8\xd2\xe9",
                    40, 62, 170, 20),
        MakeControl(K::PushButton, IDOK, kOk, 84, 102, 50, 14, kStyleTabStop | kStyleDefault),
    };
    return d;
}
