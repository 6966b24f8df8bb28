// A diagnostic reader: at its start step it reads the number list "New" into a 3 x 3 matrix,
// and on request (the message "LoadXMLData") it logs the names of the key-code table "keyCode".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/core/Component.h"

class ReadTXT : public platform::Component {
 public:
  using Matrix = std::array<std::array<int32_t, 3>, 3>;

  void OnStart() override;
  bool ReceiveMessage(std::string_view method) override;

  // The start step's walk over a number list's text, on its own so that any text can be fed
  // to it: numbers are separated by runs of " ", "\n", "]" and "["; a number with no separator
  // after it is dropped; a number that does not convert ends the walk (logged as an error).
  void ReadNumbers(std::string_view text);
  const Matrix& List() const { return list; }

 private:
  void loadlist(int32_t val);
  void LoadXMLData();
  // A signed decimal 32-bit integer with white space allowed around it; nothing otherwise.
  static std::optional<int32_t> ToInt32(std::string_view text);

  pugi::xml_document xmlDoc;
  std::optional<std::string> asset;
  std::string textasset;
  std::optional<std::string> tam;  // the number being collected; no string at all between numbers
  Matrix list{};
  int32_t x = 0;
  int32_t y = 0;
  int32_t ignored = 0;  // numbers that came after the nine cells were full
};
