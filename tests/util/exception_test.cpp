#include "util/exception.hpp"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

namespace {

TEST(Exception, FileNotFoundCarriesNameAndFixedWhat) {
  try {
    BOOST_THROW_EXCEPTION(tolvane::file_not_found("a.txt"));
  } catch (const tolvane::error& e) {
    EXPECT_STREQ(e.what(), "file not found");
    const std::string* name = boost::get_error_info<tolvane::file_name>(e);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "a.txt");
    EXPECT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
  }
}

TEST(Exception, ParseErrorIsADataErrorWithItsPlace) {
  try {
    BOOST_THROW_EXCEPTION(tolvane::parse_error("f.po", 3, 7, "Bad line."));
  } catch (const tolvane::data_error& e) {
    EXPECT_EQ(*boost::get_error_info<tolvane::line>(e), 3);
    EXPECT_EQ(*boost::get_error_info<tolvane::column>(e), 7);
    EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Bad line.");
  }
}

TEST(Exception, FormattedDescription) {
  const tolvane::error e("Cannot read '%s'.", "x.bin");
  EXPECT_EQ(*boost::get_error_info<tolvane::error_description>(e), "Cannot read 'x.bin'.");
}

}  // namespace
