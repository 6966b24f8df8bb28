// The hooks a frame calls out to, kept in statics that live as long as the process.
#include "platform/core/FrameHooks.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
std::vector<FrameHooks::Delivery>& Deliveries() {
  static std::vector<FrameHooks::Delivery> deliveries;
  return deliveries;
}

FrameHooks::View& ViewSource() {
  static FrameHooks::View view = nullptr;
  return view;
}
}  // namespace

bool FrameHooks::DeliverInStepOne(Delivery delivery) {
  auto& deliveries = Deliveries();
  if (std::find(deliveries.begin(), deliveries.end(), delivery) == deliveries.end()) deliveries.push_back(delivery);
  return true;
}

bool FrameHooks::ViewFrom(View view) {
  ViewSource() = view;
  return true;
}

void FrameHooks::RunDeliveries() {
  for (Delivery delivery : Deliveries()) delivery();
}

void FrameHooks::FillView(DrawList& list) {
  if (ViewSource()) ViewSource()(list);
}

}  // namespace platform
