// Capturing the screen into the panel, and sharing it as a saved picture.
#include "services/ScreenShot.h"

#include <string>

#include "audio/SoundController.h"
#include "platform/core/Object.h"
#include "platform/services/Pictures.h"
#include "platform/services/ScreenCapture.h"
#include "state/GameData.h"

namespace {
constexpr double kButtonsDelaySeconds = 1.0;
constexpr double kShareMessageSeconds = 2.0;

// The message's lines fit the panel: a long folder is broken after a "/" (or at a space).
constexpr size_t kMessageLineCharacters = 36;

std::string Wrapped(const std::string& text) {
  std::string out, line;
  auto flush = [&out, &line] {
    if (!out.empty()) out += '\n';
    out += line;
    line.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      flush();
      ++i;
      continue;
    }
    // The next piece: up to and including a '/' or a space, or to the end of the line.
    size_t end = text.find_first_of("/ \n", i);
    end = end == std::string::npos ? text.size() : (text[end] == '\n' ? end : end + 1);
    std::string piece = text.substr(i, end - i);
    i = end;
    while (piece.size() > kMessageLineCharacters) {  // a name longer than a line is cut in it
      if (!line.empty()) flush();
      line = piece.substr(0, kMessageLineCharacters);
      piece.erase(0, kMessageLineCharacters);
      flush();
    }
    if (!line.empty() && line.size() + piece.size() > kMessageLineCharacters) flush();
    line += piece;
  }
  if (!line.empty() || out.empty()) flush();
  return out;
}

void PlayClick() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
}

void Hide(platform::Component* component) {
  if (component) component->GetObject().SetActive(false);
}
void Show(platform::Component* component) {
  if (component) component->GetObject().SetActive(true);
}
}  // namespace

ScreenShot::ScreenShot()
    : width(platform::ScreenCapture::ScreenWidth()), height(platform::ScreenCapture::ScreenHeight()) {}

void ScreenShot::OnStart() {
  rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  if (auto* button = GetObject().GetComponent<platform::Button>()) button->AddListener([this] { OnClick(); });
  if (platform::Button* share = facebookShare.Get()) share->AddListener([this] { ShareScreenShotToFacebook(); });
  if (platform::Button* close = cancel.Get()) close->AddListener([this] { Cancel(); });
}

void ScreenShot::OnClick() {
  PlayClick();
  StartRoutine(TakeScreenshot());
}

void ScreenShot::ShareScreenShotToFacebook() {
  PlayClick();
  // Saving is what sharing means on a desktop; a share that did nothing would look like success.
  platform::Pictures::SaveResult result;
  if (GameData::ScreenShot) result = platform::Pictures::SavePng(*GameData::ScreenShot);
  else result.error = "no picture";
  SetShareMessage(result.saved ? "Saved to\n" + result.path : "Not saved:\n" + result.error);
  Hide(facebookShare.Get());
  Hide(cancel.Get());
  StartRoutine(closeAfterMessage(captures));
}

void ScreenShot::Cancel() {
  PlayClick();
  callcancel();
}

void ScreenShot::callcancel() {
  Hide(facebookShare.Get());
  Hide(cancel.Get());
  if (platform::Object* panel = panelScreenshot.Get()) panel->SetActive(false);
  Hide(shareMessage.Get());
}

platform::Routine ScreenShot::TakeScreenshot() {
  co_await platform::WaitEndOfFrame{};
  // The frame is drawn: from here to the sprite in one go, so the panel never shows without it.
  auto texture = std::make_shared<platform::Texture>(width, height);
  GameData::ScreenShot = texture;
  platform::ScreenCapture::ReadFrame(*texture);  // `rect` is the whole screen, as ReadFrame copies
  texture->Apply();
  ++captures;
  Hide(shareMessage.Get());  // a message belongs to the picture it was about
  if (platform::Object* panel = panelScreenshot.Get()) panel->SetActive(true);
  StartRoutine(showButton());
  if (platform::Image* picture = img.Get())
    picture->picture = platform::TextureSprite::Create(texture, 0, 0, static_cast<float>(platform::ScreenCapture::ScreenWidth()),
                                                       static_cast<float>(platform::ScreenCapture::ScreenHeight()),
                                                       {0.5f, 0.5f});
}

platform::Routine ScreenShot::showButton() {
  co_await platform::WaitSeconds{kButtonsDelaySeconds};
  Show(facebookShare.Get());
  Show(cancel.Get());
}

platform::Routine ScreenShot::closeAfterMessage(uint64_t capture) {
  co_await platform::WaitSeconds{kShareMessageSeconds};
  if (capture == captures) callcancel();
}

void ScreenShot::SetShareMessage(const std::string& text) {
  platform::Text* label = shareMessage.Get();
  if (!label) return;
  label->text = Wrapped(text);
  label->GetObject().SetActive(true);
}
