// SPDX-License-Identifier: GPL-2.0-or-later
// The free number format and the number masks as pure functions: every
// mask the game prints with, the rounding and widening rules of a numeric
// field, the walk through a mask, and the masks that are programming errors.
#include "draw/number_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "services/program_end.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    text += piece;
  }
  return text;
}

struct MaskCase {
  const char* mask;
  std::vector<FormatItem> items;
  std::vector<std::string> pieces;
};

TEST(NumberMask, TheGamesMasksPrintAsShown) {
  const std::vector<MaskCase> cases = {
      {"### besed", {200}, {"200 besed"}},
      {"### besed", {35}, {" 35 besed"}},
      {"####", {7}, {"   7"}},
      {"####", {1234}, {"1234"}},
      {" UGANIL SI Z <#> NAPAKAMI!",
       {2, "!"},
       {" UGANIL SI Z <2> NAPAKAMI", "!"}},
      {" UGANIL SI S <#> NAPAKAMI!",
       {5, "!"},
       {" UGANIL SI S <5> NAPAKAMI", "!"}},
      {" UGANIL SI Z <#> NAPAKAMI!",
       {10, "!"},
       {" UGANIL SI Z <%10> NAPAKAMI", "!"}},
      {" TO JE ### % USPEH ", {50}, {" TO JE  50 % USPEH "}},
      {" TO JE ### % USPEH ", {100}, {" TO JE 100 % USPEH "}},
      {" TO JE ### % USPEH ", {5}, {" TO JE   5 % USPEH "}},
      {" TO JE ### % USPEH ", {99.5}, {" TO JE 100 % USPEH "}},
      {" TO JE ### % USPEH ", {66.4}, {" TO JE  66 % USPEH "}},
      {" TO JE ### % USPEH ", {0}, {" TO JE   0 % USPEH "}},
      {"TO JE ##.## % USPEH ", {200.0 / 3.0}, {"TO JE 66.67 % USPEH "}},
      {"TO JE ##.## % USPEH ", {5.5}, {"TO JE  5.50 % USPEH "}},
      {"TO JE ##.## % USPEH ", {0.125}, {"TO JE  0.13 % USPEH "}},
      {"TO JE ##.## % USPEH ", {100}, {"TO JE %100.00 % USPEH "}},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(format_masked(c.mask, c.items), c.pieces) << c.mask;
  }
}

struct FieldCase {
  double value;
  const char* field;
  const char* expected;
};

// The field is given as it stands in a mask; its places are counted here.
std::string format_field(double value, const std::string& field) {
  const std::size_t point = field.find('.');
  const bool has_point = point != std::string::npos;
  const int integer_places = static_cast<int>(has_point ? point : field.size());
  const int decimal_places =
      has_point ? static_cast<int>(field.size() - point - 1) : 0;
  return format_numeric_field(value, integer_places, decimal_places, has_point);
}

TEST(NumberMask, NumericFieldsRoundPadAndWiden) {
  const std::vector<FieldCase> cases = {
      // Halves round up on the decimal digits, not on the binary value.
      {3.125, "#.##", "3.13"},
      {2.5, "#", "3"},
      {0.5, "#", "1"},
      {2.675, "#.##", "2.68"},
      {0.005, "#.##", "0.01"},
      {0.004, "#.##", "0.00"},
      {0.0004, "#.##", "0.00"},
      {0.999, "#.##", "1.00"},
      {1.0 / 3.0, "#.###", "0.333"},
      // Integer digits right-aligned, decimals filled with zeros.
      {5.5, "##.##", " 5.50"},
      {0.75, "##.##", " 0.75"},
      {0, "###", "  0"},
      {0, "##.##", " 0.00"},
      {7, "#.#", "7.0"},
      // No integer place: no "0" in front of the point.
      {0.75, ".##", ".75"},
      {5, ".##", "%5.00"},
      // Digits that do not fit widen the field behind a "%".
      {12, "#", "%12"},
      {100, "##.##", "%100.00"},
      {9.995, "#.##", "%10.00"},
      {99.5, "##", "%100"},
      {1e20, "###", "%100000000000000000000"},
      // A sign takes one integer place.
      {-5, "###", " -5"},
      {-12, "##", "%-12"},
      {-0.5, "##.##", "-0.50"},
      {-0.5, "#.##", "-.50"},
      {-0.5, ".##", "%-.50"},
      {-0.001, "#.##", "0.00"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(format_field(c.value, c.field), c.expected)
        << c.value << " in " << c.field;
  }
}

TEST(NumberMask, WalksThroughTheMaskPieceByPiece) {
  const std::vector<MaskCase> cases = {
      // Literals after a field stop at the next field.
      {"A#B#C", {1, 2}, {"A1B", "2C"}},
      {"A#B#C", {1}, {"A1B"}},
      // At the end of the mask a further item starts it again.
      {"<#>", {1, 2}, {"<1>", "<2>"}},
      {"#:#", {1, 2, 3}, {"1:", "2", "3:"}},
      // A text field takes the first character, or nothing.
      {"[!]", {"abc"}, {"[a]"}},
      {"[!]", {""}, {"[]"}},
      {"!!", {"x", "yz"}, {"x", "y"}},
      // A full stop after a field is literal.
      {"Je ##.", {5}, {"Je  5."}},
      {"##.#.", {5}, {" 5.0."}},
      // Without items nothing is printed, not even the literals.
      {"### besed", {}, {}},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(format_masked(c.mask, c.items), c.pieces) << c.mask;
  }
  const std::vector<FormatItem> items = {3, "!"};
  EXPECT_EQ(joined(format_masked(" UGANIL SI Z <#> NAPAKAMI!", items)),
            " UGANIL SI Z <3> NAPAKAMI!");
}

TEST(NumberMask, UnusableMasksAndItemsAreProgrammingErrors) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<std::function<void()>> actions = {
      [] { format_masked("besed", std::vector<FormatItem>{1}); },
      [] { format_masked("", std::vector<FormatItem>{1}); },
      [] { format_masked("###", std::vector<FormatItem>{"abc"}); },
      [] {
        format_masked("<#> !", std::vector<FormatItem>{1, 2});
      },
      [=] { format_masked("###", std::vector<FormatItem>{nan}); },
      [=] { format_number(infinity); },
      [=] { format_number(nan); },
  };
  for (std::size_t i = 0; i < actions.size(); ++i) {
    EXPECT_EQ(error_of(actions[i]), error_illegal_function_call) << i;
  }
}

TEST(NumberMask, FreeFormatHasSignPlaceAndTrailingBlank) {
  const std::vector<std::pair<double, const char*>> cases = {
      {0, " 0 "},
      {5, " 5 "},
      {12, " 12 "},
      {100, " 100 "},
      {32767, " 32767 "},
      {-3, "-3 "},
      {-0.0, " 0 "},
      {2.5, " 2.5 "},
      {0.5, " .5 "},
      {0.05, " .05 "},
      {-0.25, "-.25 "},
      // At most 7 significant digits, rounded half up.
      {1.0 / 3.0, " .3333333 "},
      {2.0 / 3.0, " .6666667 "},
      {200.0 / 3.0, " 66.66667 "},
      {1234567, " 1234567 "},
      {1234567.5, " 1234568 "},
      // Beyond them the exponent form.
      {12345678, " 1.234568E+07 "},
      {9999999.7, " 1E+07 "},
      {1e-8, " 1E-08 "},
      {1e300, " 1E+300 "},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(format_number(value), expected) << value;
  }
}

}  // namespace
}  // namespace pelomir
