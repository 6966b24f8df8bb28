// A JSON value as one line of text, for state dumps and the tests that read them: the library
// escapes strings (bytes that are not UTF-8 become U+FFFD, so the text is always valid JSON),
// and numbers with a fraction take their shortest form that reads back as the same double
// ("0.55756", never "0.5575599999999999").
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

inline void AppendJsonText(const nlohmann::ordered_json& value, std::string& out) {
  using Json = nlohmann::ordered_json;
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        AppendJsonText(Json(key), out);
        out += ':';
        AppendJsonText(member, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonText(value[i], out);
      }
      out += ']';
      return;
    }
    case Json::value_t::number_float: {
      // The fewest significant digits that read back as the same double (the page's C++
      // library has no floating-point to_chars, so both builds write numbers this way).
      double number = value.get<double>();
      char text[32];
      for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) break;
      }
      out += text;
      return;
    }
    default:
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

inline std::string JsonText(const nlohmann::ordered_json& value) {
  std::string out;
  AppendJsonText(value, out);
  return out;
}
