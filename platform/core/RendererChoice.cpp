// The renderer decision on plain data, so that every case is testable without a GPU.
#include "platform/core/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {
std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char may hold for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}
}  // namespace

bool IsSoftwareGl(std::string_view rendererName) {
  std::string name = Lower(rendererName);
  // Matched as substrings of the lowered name, so entries here must be lower case; "LLVMpipe (256
  // bits)" matches the first.
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

RendererChoice ChooseRenderer(RendererOption option, const GlRendererQuery& queryGl) {
  switch (option) {
    case RendererOption::Software: return {RendererKind::Software, "asked for with --renderer software"};
    case RendererOption::Gpu: return {RendererKind::Gpu, "asked for with --renderer gpu"};
    // Same kind as Gpu; only the reason differs, so the kind alone cannot tell a caller to batch.
    case RendererOption::Batched: return {RendererKind::Gpu, "asked for with --renderer batched, drawing in batches"};
    case RendererOption::Auto: break;
  }
  // Only Auto gets here, so a forced choice never runs the query.
  std::optional<std::string> name = queryGl ? queryGl() : std::nullopt;
  // An empty name must stop here: it matches no software driver and would select the GPU.
  if (!name || name->empty()) return {RendererKind::Software, "auto: no hardware GL driver"};
  if (IsSoftwareGl(*name)) return {RendererKind::Software, "auto: GL is " + *name + ", a software driver"};
  return {RendererKind::Gpu, "auto: GL is " + *name};
}

// Matching is exact and case-sensitive; on false, `option` keeps its previous value.
bool ParseRendererOption(std::string_view text, RendererOption& option) {
  if (text == "auto") option = RendererOption::Auto;
  else if (text == "software") option = RendererOption::Software;
  else if (text == "gpu") option = RendererOption::Gpu;
  else if (text == "batched") option = RendererOption::Batched;
  else return false;
  return true;
}

}  // namespace platform
