// The host of the browser build. Every call is recorded and echoed exactly
// as the desktop host does (DesktopHost: the page's console gets the same
// "host: ..." lines), then the page is asked to do what the phone's host
// app would (web/page.js, Module.hostCall):
//   onMore                     the more-games page in a new tab
//   showCommon, onCommon       the rating page in a new tab
//   getSDPictures              answered with a picture path, as on the desktop
//   savePrintScreen            that picture downloaded (screenshot-N.png)
//   sendEmailPrintScreen       the browser's share sheet with the picture,
//                              or the download where there is none
//   adverts, reward videos, showExit: nothing, as on a phone without them
//                              (no reward video ever reports ready, so the
//                              locks offer coins only)
// Outside the browser build the page is never asked: it behaves as the
// desktop host.
#pragma once
#include <string>

#include "engine/DesktopHost.h"

namespace engine {

class BrowserHost : public DesktopHost {
public:
  BrowserHost() = default;

protected:
  bool invokeVoid(const std::string& className, const std::string& method, const std::string& signature) override;
  std::string invokeString(const std::string& className, const std::string& method,
                           const std::string& signature) override;

private:
  std::string lastPicture_;
};

}  // namespace engine
