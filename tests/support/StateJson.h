// Reading candy's state dumps in tests: each object parsed as JSON, and its values as the text
// they were written with, so that summaries read the same as the dump file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/JsonText.h"

using StateJson = nlohmann::ordered_json;

// One state object; a dump that is not valid JSON (or not UTF-8) throws, failing the test.
inline StateJson ParseState(const std::string& text) { return StateJson::parse(text); }

// Every object of a dump file: one for --dump alone, one a line with --dump-every or --dump-at.
inline std::vector<StateJson> ReadStates(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<StateJson> states;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) states.push_back(ParseState(line));
  return states;
}

// The value at `path` ("/round/timeplay") as written, strings in quotes; "?" where there is none.
inline std::string Token(const StateJson& state, const std::string& path) {
  StateJson::json_pointer pointer(path);
  return state.contains(pointer) ? JsonText(state.at(pointer)) : "?";
}

// The object of array `list` whose "name" is `name`; null when there is none.
inline StateJson Named(const StateJson& list, const std::string& name) {
  if (list.is_array())
    for (const StateJson& item : list)
      if (item.is_object() && item.value("name", "") == name) return item;
  return nullptr;
}
