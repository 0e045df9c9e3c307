/*
 * Holds a fixed table that pairs GBK colour names with their RGB values. The names are written as
 * byte escapes, which keeps them GBK whatever encoding the source file is saved in.
 */
#include "controls/named_colors.h"

// The first sixteen rows are the classic sixteen-colour palette; the others are additional mixes.
// Each name is two Chinese characters, thus four bytes before the terminating zero. A row inserted
// in the middle shifts the index of the colours after it. The array size must change with the
// rows: too many fail to compile, too few leave entries with a null name.
const std::array<NamedColor, 32> theNamedColors = {{
    {"\xba\xda\xc9\xab", MakeRgb(0, 0, 0)},        // 黑色
    {"\xb2\xd8\xc7\xe0", MakeRgb(0, 0, 128)},      // 藏青
    {"\xc4\xab\xc2\xcc", MakeRgb(0, 128, 0)},      // 墨绿
    {"\xc9\xee\xc7\xe0", MakeRgb(0, 128, 128)},    // 深青
    {"\xba\xec\xba\xd6", MakeRgb(128, 0, 0)},      // 红褐
    {"\xd7\xcf\xba\xec", MakeRgb(128, 0, 128)},    // 紫红
    {"\xba\xd6\xc2\xcc", MakeRgb(128, 128, 0)},    // 褐绿
    {"\xd2\xf8\xbb\xd2", MakeRgb(192, 192, 192)},  // 银灰
    {"\xbb\xd2\xc9\xab", MakeRgb(128, 128, 128)},  // 灰色
    {"\xc0\xb6\xc9\xab", MakeRgb(0, 0, 255)},      // 蓝色
    {"\xc2\xcc\xc9\xab", MakeRgb(0, 255, 0)},      // 绿色
    {"\xd1\xde\xc7\xe0", MakeRgb(0, 255, 255)},    // 艳青
    {"\xba\xec\xc9\xab", MakeRgb(255, 0, 0)},      // 红色
    {"\xc6\xb7\xba\xec", MakeRgb(255, 0, 255)},    // 品红
    {"\xbd\xf0\xbb\xc6", MakeRgb(255, 255, 0)},    // 金黄
    {"\xb0\xd7\xc9\xab", MakeRgb(255, 255, 255)},  // 白色
    {"\xc0\xb6\xbb\xd2", MakeRgb(128, 128, 255)},  // 蓝灰
    {"\xb2\xd8\xc0\xb6", MakeRgb(88, 48, 224)},    // 藏蓝
    {"\xc4\xdb\xc2\xcc", MakeRgb(128, 224, 0)},    // 嫩绿
    {"\xc7\xe0\xc2\xcc", MakeRgb(0, 224, 128)},    // 青绿
    {"\xbb\xc6\xba\xd6", MakeRgb(192, 96, 0)},     // 黄褐
    {"\xb7\xdb\xba\xec", MakeRgb(255, 168, 255)},  // 粉红
    {"\xc4\xdb\xbb\xc6", MakeRgb(216, 216, 0)},    // 嫩黄
    {"\xd2\xf8\xb0\xd7", MakeRgb(236, 236, 236)},  // 银白
    {"\xd7\xcf\xc9\xab", MakeRgb(144, 0, 255)},    // 紫色
    {"\xcc\xec\xc0\xb6", MakeRgb(0, 136, 255)},    // 天蓝
    {"\xbb\xd2\xc2\xcc", MakeRgb(128, 160, 128)},  // 灰绿
    {"\xc7\xe0\xc0\xb6", MakeRgb(0, 96, 192)},     // 青蓝
    {"\xb3\xc8\xbb\xc6", MakeRgb(255, 128, 0)},    // 橙黄
    {"\xcc\xd2\xba\xec", MakeRgb(255, 80, 128)},   // 桃红
    {"\xdc\xbd\xba\xec", MakeRgb(255, 128, 192)},  // 芙红
    {"\xc9\xee\xbb\xd2", MakeRgb(96, 96, 96)},     // 深灰
}};
