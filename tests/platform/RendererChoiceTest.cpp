// The window's renderer for every kind of machine, on a made-up GL driver query.
#include "platform/core/RendererChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace platform;

namespace {

// Runs ChooseRenderer once per row of a table and checks the kind it picks, the reason it gives
// and how often it asks for the GL name. Each Case carries the option, the answer the fake query
// hands back and what should follow from them. Rows with Auto must ask once and follow the answer,
// while rows that force Software or Gpu must keep to the option without asking.
struct Case {
  const char* name;
  RendererOption option;
  std::optional<std::string> gl;  // what the query answers; nullopt: no GL at all
  RendererKind expected;
  bool asksGl;
};

class RendererChoiceTable : public ::testing::TestWithParam<Case> {};

TEST_P(RendererChoiceTable, PicksTheRendererForTheMachine) {
  const Case& c = GetParam();
  int asked = 0;
  RendererChoice choice = ChooseRenderer(c.option, [&] {
    ++asked;
    return c.gl;
  });
  EXPECT_EQ(choice.kind, c.expected);
  // Forcing a renderer must not load GL just to ask (a software GL alone costs threads).
  EXPECT_EQ(asked, c.asksGl ? 1 : 0);
  EXPECT_FALSE(choice.reason.empty());
  // The name can appear in the reason only when the query ran and had an answer, so forced rows
  // and the no-GL row are held just to a non-empty reason.
  if (c.gl && c.asksGl) {
    EXPECT_NE(choice.reason.find(*c.gl), std::string::npos) << choice.reason;
  }
}

const std::string kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
const std::string kIntel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

// Each row's name becomes part of its test name, where GoogleTest takes letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Machines, RendererChoiceTable,
    ::testing::Values(Case{"HardwareGl", RendererOption::Auto, kIntel, RendererKind::Gpu, true},
                      Case{"NvidiaGl", RendererOption::Auto, "NVIDIA GeForce GTX 1650/PCIe/SSE2", RendererKind::Gpu, true},
                      Case{"Llvmpipe", RendererOption::Auto, kLlvmpipe, RendererKind::Software, true},
                      Case{"Softpipe", RendererOption::Auto, "softpipe", RendererKind::Software, true},
                      Case{"Swrast", RendererOption::Auto, "Mesa DRI swrast", RendererKind::Software, true},
                      Case{"SoftwareRasterizer", RendererOption::Auto, "Software Rasterizer", RendererKind::Software, true},
                      Case{"NoGl", RendererOption::Auto, std::nullopt, RendererKind::Software, true},
                      Case{"EmptyName", RendererOption::Auto, "", RendererKind::Software, true},
                      Case{"SoftwareOverHardware", RendererOption::Software, kIntel, RendererKind::Software, false},
                      Case{"GpuOverLlvmpipe", RendererOption::Gpu, kLlvmpipe, RendererKind::Gpu, false},
                      Case{"GpuWithNoGl", RendererOption::Gpu, std::nullopt, RendererKind::Gpu, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
