// Object templates registered under resource paths ("Prefabs/KEO/Dau", "EF/explosionRed").
// A template is a builder that fills a fresh object; instantiating it makes a new object.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Object;

struct Template {
  std::string path;  // full resource path
  std::string name;  // last part of the path; the instance's object name
  std::function<void(Object&)> build;
};

class Templates {
 public:
  // Start-up: registers a template. A second registration of a path replaces the first.
  static void Register(std::string path, std::function<void(Object&)> build);
  // The template at exactly this path, or nullptr.
  static const Template* Load(std::string_view path);
  // Every template directly under `folder`, in name order.
  static std::vector<const Template*> LoadAll(std::string_view folder);
  // Tests: forget every template.
  static void Clear();
};

}  // namespace platform
