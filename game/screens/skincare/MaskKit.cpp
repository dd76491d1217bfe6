#include "screens/skincare/MaskKit.h"

namespace {
using K = MaskKind;

const MaskTool kTools[] = {
    {"ximianpu", K::Lotion, "1/2/daoju8.png", "1/1/ximiannai1.png", nullptr, false, true},
    // The rinse paints the clean mask picture back over the foam.
    {"pentou", K::Spray, "1/2/DH01.png", "1/1/mianmo0.png", nullptr, false, true},
    {"maojin", K::Towel, "1/2/DH02.png", nullptr, nullptr, false, true},
    {"yanshuangshua", K::EyeCream, "1/2/DH11.png", "1/1/yanshuang1.png", nullptr, false, true},
    {"bitie", K::NoseStrip, "1/2/DH12.png", nullptr, nullptr, false, true},
    {"niezi", K::Tweezers, "1/2/DH03.png", nullptr, nullptr, false, true},
    {"zhenglianqi", K::Steamer, "1/2/DH05.png", nullptr, nullptr, false, true},
    // Brush 1 paints the fourth mask picture, and so on.
    {"mianmoshua1", K::MaskBrush, "1/2/DH13.png", "1/1/mianmo4.png", nullptr, false, true},
    {"mianmoshua2", K::MaskBrush, "1/2/DH14.png", "1/1/mianmo3.png", nullptr, false, true},
    {"mianmoshua3", K::MaskBrush, "1/2/DH15.png", "1/1/mianmo2.png", nullptr, false, true},
    {"mianmoshua4", K::MaskBrush, "1/2/DH16.png", "1/1/mianmo1.png", nullptr, false, true},
    // Slices 1-4 change their look when they land; 5-8 keep the picture
    // they are dragged with. The last two do not hop.
    {"shuiguo1", K::Slice, "1/2/DH09.png", nullptr, "1/2/DH09.png", true, true},
    {"shuiguo2", K::Slice, "1/2/DH09.png", nullptr, "1/2/DH08.png", true, true},
    {"shuiguo3", K::Slice, "1/2/DH08.png", nullptr, "1/2/DH06.png", true, true},
    {"shuiguo4", K::Slice, "1/2/DH08.png", nullptr, "1/2/DH07.png", true, true},
    {"shuiguo5", K::Slice, "1/2/DH06.png", nullptr, "1/2/DH06.png", true, true},
    {"shuiguo6", K::Slice, "1/2/DH07.png", nullptr, "1/2/DH07.png", true, true},
    {"shuiguo7", K::Slice, "1/2/DH07.png", nullptr, "1/2/DH07.png", true, false},
    {"shuiguo8", K::Slice, "1/2/DH07.png", nullptr, "1/2/DH07.png", true, false},
    {"hufumian", K::LotionPad, "1/2/daoju51.png", "1/1/hufu.png", nullptr, false, true},
    {"haimian", K::Sponge, "1/2/daoju50.png", nullptr, nullptr, false, true},
    // Comes out of the packet once it is opened; never hops.
    {"mianmopu", K::Sheet, "1/2/mianmopu.png", nullptr, nullptr, false, false},
};

const char* const kJars[] = {"mianmo1", "mianmo2", "mianmo3", "mianmo4", "yanshuang", "ximiannai", "hufushuang"};
}  // namespace

const MaskTool* maskTool(const std::string& name) {
  for (const MaskTool& tool : kTools) {
    if (name == tool.name) return &tool;
  }
  return nullptr;
}

bool isMaskJar(const std::string& name) {
  for (const char* jar : kJars) {
    if (name == jar) return true;
  }
  return false;
}
