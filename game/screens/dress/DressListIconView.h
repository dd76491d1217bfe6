// One item of the dress-up list. IconNum is the item's number in its list
// (0 = take off), IconStyle the DRESS_LIST value of the list.
#pragma once
#include "kit/RuvoListIconView.h"

class DressListIconView : public RuvoListIconView {
public:
  RUVO_CREATE_FUNC(DressListIconView)

  // Stores the item in its category's RuvoData field and puts it on, with
  // its effect, on the screen the list stands on. Other styles, or a list
  // that is not on a dress-up screen: nothing.
  void onClick() override;
};
