// Opening the video channel.
#include "services/YtChannelBtn.h"

#include "platform/Log.h"
#include "platform/Services.h"

void YtChannelBtn::YoutubeBtn() {
  platform::Services::OpenLink(YoutubeLink);
  platform::Log::Write("is this working?");
}
