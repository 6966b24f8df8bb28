// Keeps a part of the screen (the gold bar) shown exactly while one of some panels shows, or
// (a note that gives way to what it announces) exactly while none does.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"

class ShowWith : public platform::Component {
 public:
  platform::ObjectRef target;
  std::vector<platform::ObjectRef> panels;
  bool whileNoneShows = false;

  void OnUpdate() override;
};
