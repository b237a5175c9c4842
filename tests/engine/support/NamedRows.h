#pragma once

// Table-driven tests: every row carries a `name` that prints it and names its test.
//
//   INSTANTIATE_TEST_SUITE_P (Rows, Suite, ::testing::ValuesIn (rows), rowName);

#include <ostream>
#include <string>

namespace
{

template <typename Row>
auto operator<< (std::ostream& os, const Row& row) -> decltype (row.name, os)
{
    return os << row.name;
}

const auto rowName = [] (const auto& info) { return std::string (info.param.name); };

} // namespace
