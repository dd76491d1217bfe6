#include "PhoneActions.h"

const std::vector<engine::PhoneAction>& phoneActions() {
  // Adverts come and go with the screens and open nothing; the exit dialog,
  // the host's pages, a reward video and the picture's save and e-mail do.
  static const std::vector<engine::PhoneAction> table{
      {"showAdmobJNI", "the host app would show its banner advert here", false},
      {"hideAdmobJNI", "the host app would hide its banner advert here", false},
      {"showChartBoostJNI", "the host app would show a full-screen advert here", false},
      {"showAdmobInterstitialAdJNI", "the host app would show a full-screen advert here", false},
      {"showRewardVideoJNI", "the host app would play a reward video here (F2: the video is closed)", true},
      {"showExit", "the host app would ask whether to quit here (close the window to quit)", true},
      {"showCommon", "the host app would open its page here", true},
      {"onCommon", "the host app would open its page here", true},
      {"onMore", "the host app would open its more-games page here", true},
      {"getSDPictures", "the host app would name the file for the picture here", false},
      {"savePrintScreen", "the host app would put the picture in the phone's gallery here", true},
      {"sendEmailPrintScreen", "the host app would open an e-mail with the picture here", true},
  };
  return table;
}
