// The spinner over everything while a reward video is shown: a grey
// backdrop and "ministore/video_loading.png" turning once every 2 s. It
// has no button and takes every touch; the lock registry removes it (by its
// name "video_loading") when the host reports the video closed.
#pragma once
#include "economy/RuvoDialogView.h"

class VideoLoadingView : public RuvoDialogView {
public:
  RUVO_CREATE_FUNC(VideoLoadingView)

  void onRun() override;
};
