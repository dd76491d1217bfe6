// The host of the desktop build and of the tests: no Java, every call is
// recorded.
//
// Each call is kept in memory (calls()) and, when a log file is set, appended
// to it as one line and flushed at once:
//   call <class>.<method> <signature>
//   call <class>.<method> <signature> -> "<answer>"      (string calls)
//   call <class>.<method> <signature> (missing)          (see setMissing)
//   callback <name>                                      (simulated call-backs)
// String calls are answered with a new picture path in the folder given by
// setPictureFolder(): <folder>/screenshot-<n>.png, n = 1, 2, ... (the folder
// is made on the first answer); "" while no folder is set.
//
// For a tester at the desktop, each call can also be echoed to a stream as
// one line saying what a phone would do instead:
//   host: onMore — the host app would open its more-games page here
// and handed to an observer (the window's note for calls that open
// something on a phone). What a phone does for each method is the front
// end's table (setPhoneActions): the host knows no method by name.
//
// The reward-video call-backs are simulated through postHostCallback(), the
// same path the JNI native methods take, so they run at the start of the
// next frame like the real ones.
#pragma once
#include <fstream>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/Host.h"

namespace engine {

// What the host app on a phone does for one of its methods.
struct PhoneAction {
  std::string method;
  std::string action;  // the end of a sentence: "the host app would open its page here"
  bool opens = false;  // opens something a player sees on a phone
};

struct HostCall {
  std::string className;
  std::string method;
  std::string signature;
  std::string answer;    // string calls: what was returned
  bool missing = false;  // treated as absent (setMissing)
};

class DesktopHost : public Host {
public:
  DesktopHost() = default;

  // Appends call lines to this file from now on ("" = stop). False (and one
  // log line) when it cannot be opened.
  bool setLogFile(const std::string& path);
  void setPictureFolder(const std::string& folder);
  // Echoes every call from now on as a "host: ..." line to out (null: none).
  // Not owned; it must outlive the host or be unset.
  void setEcho(std::ostream* out) { echo_ = out; }
  // Called after every call is recorded (empty: none).
  void setCallObserver(std::function<void(const HostCall&)> observer) { observer_ = std::move(observer); }

  // The host app's methods and what a phone does for each, replacing the
  // table given before (none at first).
  void setPhoneActions(std::vector<PhoneAction> actions) { phoneActions_ = std::move(actions); }
  // The table's sentence for that method; a method not in the table gets a
  // sentence saying the host app does not have it.
  std::string phoneAction(const std::string& method) const;
  // The table's word on whether the call opens something a player sees on
  // a phone; false for a method not in it.
  bool opensSomething(const std::string& method) const;
  // Makes calls of that method name behave as if the host lacked it: they
  // are recorded as missing, do nothing and answer "".
  void setMissing(const std::string& method, bool missing = true);

  const std::vector<HostCall>& calls() const { return calls_; }
  // How many calls of that method name were made (missing ones included).
  int callCount(const std::string& method) const;
  void clearCalls() { calls_.clear(); }

  // Posts kRewardVideoReady / kRewardVideoClosed; the log file gets a
  // "callback" line (calls() holds calls into the host only).
  void simulateRewardVideoReady();
  void simulateRewardVideoClosed();
  // Posts any named call-back the same way.
  void simulateCallback(const std::string& name);

protected:
  bool invokeVoid(const std::string& className, const std::string& method, const std::string& signature) override;
  std::string invokeString(const std::string& className, const std::string& method,
                           const std::string& signature) override;

private:
  void record(HostCall call);
  void writeLine(const std::string& line);
  const PhoneAction* findAction(const std::string& method) const;

  std::vector<HostCall> calls_;
  std::set<std::string> missing_;
  std::vector<PhoneAction> phoneActions_;
  std::string pictureFolder_;
  int pictures_ = 0;
  std::string logPath_;
  std::ofstream log_;
  std::ostream* echo_ = nullptr;
  std::function<void(const HostCall&)> observer_;
};

}  // namespace engine
