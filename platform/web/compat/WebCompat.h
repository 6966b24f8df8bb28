// What the browser toolchain's C++ library lacks of C++20, given to every file of the page's
// build (forced include), so the game's own code stays plain C++20.
#pragma once
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
  requires std::is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t count) {
  return unique_ptr<T>(new std::remove_extent_t<T>[count]);
}
template <class T>
  requires(!std::is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
}  // namespace std
#endif

// Decimal floating point as std::chars_format::general reads it: no leading space, no '+',
// no hexadecimal; the C library does the conversion (the page runs in the "C" locale).
namespace std {
namespace web_compat {
template <class Float>
from_chars_result FloatFromChars(const char* first, const char* last, Float& value) {
  char text[128];
  size_t length = static_cast<size_t>(last - first);
  bool plain = length > 0 && length < sizeof text && first[0] != '+' && first[0] != ' ' && first[0] != '\t';
  if (plain) {
    memcpy(text, first, length);
    text[length] = 0;
    const char* digits = text[0] == '-' ? text + 1 : text;
    plain = !(digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
  }
  if (!plain) return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  double read = strtod(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  const char* stop = first + (end - text);
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<Float>(read);
  return {stop, errc{}};
}
}  // namespace web_compat
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return web_compat::FloatFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return web_compat::FloatFromChars(first, last, value);
}
}  // namespace std
