// The template registry.
#include "platform/core/Statics.h"
#include "platform/core/Templates.h"

#include <map>
#include <memory>

namespace platform {
namespace {
// Sorted by path, so that a folder's templates come out in name order.
std::map<std::string, std::unique_ptr<Template>, std::less<>>& registry() {
  static std::map<std::string, std::unique_ptr<Template>, std::less<>> table;
  return table;
}
// Registered during static initialisation; Clear reaches the table through registry(), which
// builds it on first use.
const bool resetRegistered = Statics::OnReset(&Templates::Clear);
}  // namespace

void Templates::Register(std::string path, std::function<void(Object&)> build) {
  auto slash = path.rfind('/');
  // "Prefabs/KEO/Dau" gives "Dau"; a path without a slash is its own name.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Replacing an entry destroys the old Template, so a pointer Load gave for this path dangles;
  // those for other paths stay valid.
  registry()[path] = std::make_unique<Template>(Template{path, std::move(name), std::move(build)});
}

const Template* Templates::Load(std::string_view path) {
  auto found = registry().find(path);
  return found == registry().end() ? nullptr : found->second.get();
}

std::vector<const Template*> Templates::LoadAll(std::string_view folder) {
  // The closing slash keeps folder "EF" from matching keys such as "EFX/a".
  std::string prefix = std::string(folder) + "/";
  std::vector<const Template*> found;
  // Keys sharing a prefix are neighbours in the sorted map, so the walk stops at the first foreign
  // one.
  for (auto it = registry().lower_bound(prefix); it != registry().end() && it->first.starts_with(prefix); ++it)
    if (it->first.find('/', prefix.size()) == std::string::npos) found.push_back(it->second.get());
  return found;
}

void Templates::Clear() { registry().clear(); }

}  // namespace platform
