// Opening the video channel.
#include "services/YtChannelBtn.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"

// Opens the stored link, then logs a line whatever the outcome.
void YtChannelBtn::YoutubeBtn() {
  platform::Services::OpenLink(YoutubeLink);
  platform::Log::Write("is this working?");
}
