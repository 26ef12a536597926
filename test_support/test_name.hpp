#pragma once
// Test-only: one way to turn a number's text into a test case's name.

#include <cctype>
#include <string>
#include <string_view>

namespace test_name {

// GoogleTest allows only letters, digits and underscores in a case name: a
// minus becomes "minus", a plus is dropped and anything else becomes '_', so
// "-1.5e+07" names "minus1_5e07". Distinct shortest forms of floats stay
// distinct names.
inline std::string from_text(std::string_view text)
{
  std::string name;
  for (const char c : text) {
    if (c == '-') {
      name += "minus";
    } else if (c != '+') {
      name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
  }
  return name;
}

}  // namespace test_name
