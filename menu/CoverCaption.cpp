// Placing the cover's caption where the panel under it leaves room.
#include "menu/CoverCaption.h"

#include "platform/core/Object.h"

void CoverCaption::Draw(platform::DrawList& list) {
  (void)list;
  platform::Text* text = caption.Get();
  if (!text) return;
  text->y = shop && shop->ActiveInHierarchy() ? belowShopTop : clearOfMenuTop;
}
