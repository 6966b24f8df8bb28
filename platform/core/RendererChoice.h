// Which renderer draws the window: the GPU one when the machine's GL driver is a hardware one,
// the plain software one when GL is itself drawn by the processor (llvmpipe, softpipe, swrast)
// or missing. A software GL costs dozens of threads and tens of megabytes for nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the player asked for (--renderer). Batched: the GPU, drawing the page's way (atlas
// textures, one piece of geometry for each run that shares one), so the phone's drawing path
// runs and is profiled natively; offscreen it batches on the software surface.
enum class RendererOption { Auto, Software, Gpu, Batched };
enum class RendererKind { Software, Gpu };

struct RendererChoice {
  RendererKind kind = RendererKind::Software;
  std::string reason;  // for the start-up log line, e.g. "auto: GL is llvmpipe, a software driver"
};

// The name a GL driver gives for itself (GL_RENDERER), or nothing when no GL context can be
// made. Asked only when the choice is automatic.
using GlRendererQuery = std::function<std::optional<std::string>()>;

// At start-up, before the window's renderer is made.
RendererChoice ChooseRenderer(RendererOption option, const GlRendererQuery& queryGl);
// Whether a GL_RENDERER name is one of Mesa's (or another) processor-drawn drivers.
bool IsSoftwareGl(std::string_view rendererName);
// "auto", "software", "gpu", "batched"; false for anything else.
bool ParseRendererOption(std::string_view text, RendererOption& option);

}  // namespace platform
