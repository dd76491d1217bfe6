// The spinner over everything while a reward video is shown: a grey
// backdrop and "ministore/video_loading.png" turning once every 2 s. It
// takes every touch; the lock registry removes it (by its name
// "video_loading") when the host reports the video closed. A host that never
// reports it would leave the child stuck behind it, so after a minute (more
// than any advert lasts) a close button ("ministore/close.png", named
// "close") appears: it gives up the video, nothing is charged and nothing
// opens.
#pragma once
#include "economy/RuvoDialogView.h"

class VideoLoadingView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(VideoLoadingView)

  // Seconds before the close button shows.
  static constexpr double kCloseAfter = 60.0;

  void onRun() override;

protected:
  std::vector<engine::Node*> getButtons() override;
  void onButton(const std::string& name) override;

private:
  engine::Node* closeButton = nullptr;
};
