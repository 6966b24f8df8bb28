// The menu screen's diagnostic object: the number-list and key-code reader.
#include "layouts/Layouts.h"
#include "misc/ReadTXT.h"
#include "platform/core/Runtime.h"

namespace layouts {

void AddDiagnostics(platform::Runtime& runtime) {
  // A script reaches the reader by name: `FRAME message Diagnostics LoadXMLData`.
  runtime.CreateObject("Diagnostics").AddComponent<ReadTXT>();
}

}  // namespace layouts
