// Following the panels.
#include "menu/ShowWith.h"

#include "platform/core/Object.h"

// Polls the panels in every per-frame step and switches the target to match; an empty list counts
// as none showing.
void ShowWith::OnUpdate() {
  platform::Object* shown = target.Get();
  if (!shown) return;
  bool any = false;
  for (const platform::ObjectRef& panel : panels)
    if (platform::Object* object = panel.Get(); object && object->ActiveInHierarchy()) any = true;
  shown->SetActive(any != whileNoneShows);
}
