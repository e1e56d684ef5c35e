#include "print/hv_print_fonts.h"

#include <array>
#include <string_view>

namespace {

struct Substitute {
    std::string_view face;
    std::string_view family;
};

constexpr std::string_view kMing = "AR PL UMing CN";
constexpr std::string_view kSans = "WenQuanYi Micro Hei";

// The one table of stand-ins. Faces of the Song and Ming family, Kai and Fang Song print in the
// Ming face (the nearest installed style); Hei and YaHei in the sans face.
constexpr std::array kSubstitutes{
    Substitute{"宋体", kMing},
    Substitute{"SimSun", kMing},
    Substitute{"新宋体", kMing},
    Substitute{"NSimSun", kMing},
    Substitute{"宋体-方正超大字符集", kMing},
    Substitute{"仿宋", kMing},
    Substitute{"FangSong", kMing},
    Substitute{"仿宋_GB2312", kMing},
    Substitute{"楷体", kMing},
    Substitute{"KaiTi", kMing},
    Substitute{"楷体_GB2312", kMing},
    Substitute{"华文宋体", kMing},
    Substitute{"STSong", kMing},
    Substitute{"细明体", kMing},
    Substitute{"MingLiU", kMing},
    Substitute{"黑体", kSans},
    Substitute{"SimHei", kSans},
    Substitute{"微软雅黑", kSans},
    Substitute{"Microsoft YaHei", kSans},
    Substitute{"华文黑体", kSans},
    Substitute{"STHeiti", kSans},
};

} // namespace

std::vector<std::string> FontFamiliesFor(const std::string& face)
{
    std::vector<std::string> families{face};
    for (const Substitute& substitute : kSubstitutes)
        if (substitute.face == face)
            families.emplace_back(substitute.family);
    return families;
}
