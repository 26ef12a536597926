// circle_area: prints the areas of the circles of radii 1 to 5 as the
// Org-mode table named circle-area.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circle.hpp"
#include "list_writer.hpp"

namespace {

using list_writer::ListWriter;

// The statements' own names, which every message about them carries
// ("circle_area: main:12: write error: ..."): the report's source is "main",
// its title statement is statement 10 and its row statement 12. They name the
// statements, not lines of this file, and stay fixed however it is edited.
constexpr std::string_view source_file = "main";
constexpr int title_statement = 10;
constexpr int row_statement = 12;

constexpr std::string_view title = "#+tblname: circle-area";
constexpr std::string_view bar = "|";
static_assert(title.size() == 22 && bar.size() == 1);

void report()
{
  const std::array<float, 5> radii = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F};

  ListWriter heading(ListWriter::standard_output_unit, source_file, title_statement);
  heading.transfer_text(title.data(), title.size());
  heading.done();

  for (std::int32_t i = 1; i <= 5; ++i) {
    // The rows count from 1; the array from 0.
    const float& radius = radii[static_cast<std::size_t>(i - 1)];
    ListWriter row(ListWriter::standard_output_unit, source_file, row_statement);
    row.transfer_text(bar.data(), bar.size());
    row.transfer_real(radius);
    row.transfer_text(bar.data(), bar.size());
    // Computed only now, while its own row is being written.
    const float row_area = circle::area(radius);
    row.transfer_real(row_area);
    row.transfer_text(bar.data(), bar.size());
    row.done();
  }
}

}  // namespace

int main(int /*argc*/, char** /*argv*/)
{
  report();
  return 0;
}
