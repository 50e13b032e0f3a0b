#include "util/i18n/istring.hpp"

#include <algorithm>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <limits>
#include <sstream>
#include <string>

#include "util/exception.hpp"
#include "util/i18n/ordinals.hpp"
#include "util/i18n/plural_rules.hpp"

namespace tolvane {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// Reads the decimal digits at text[i], advancing i. A number too large for an int names no
// argument, so it sticks at the largest int rather than wrapping round onto a real one.
std::int32_t read_number(const std::string& text, std::size_t& i) {
  std::int64_t value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max())
      value = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

// A number typed by a translator is taken as an int and then widened with its sign, so -1
// reaches the rules as the largest 64-bit number, not as a small one.
std::uint64_t widen(int value) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

class renderer {
 public:
  renderer(const istring& text, const string_table& table) : text_(text), table_(table) {}

  qstring run(const std::string& source) {
    std::size_t i = 0;
    while (i < source.size()) {
      const char c = source[i++];
      if (c != '%') {
        write(c);
        continue;
      }
      if (i == source.size()) break;
      const char d = source[i];
      if (is_digit(d)) {
        numbered(source, i);
        continue;
      }
      ++i;
      switch (d) {
        case '%':
          write('%');
          break;
        case 's':
          sequential();
          break;
        case '&':
          open_block(source, i);
          break;
        case '|':
          if (!blocks_.empty()) ++blocks_.back().current;
          update_skipping();
          break;
        case ']':
          if (!blocks_.empty()) blocks_.pop_back();
          update_skipping();
          break;
        default:
          break;
      }
    }
    return qstring(out_.str());
  }

 private:
  void write(char c) {
    if (!skipping_) out_.put(c);
  }

  // Argument n counted from 1; 0 and numbers past the end are out of range.
  qstring argument(std::int32_t n) const {
    const std::size_t index = n <= 0 ? text_.args.size() : static_cast<std::size_t>(n) - 1;
    return text_.args.at(index)(table_);
  }

  void sequential() {
    if (skipping_) return;
    out_ << text_.args.at(next_)(table_);
    ++next_;
  }

  void numbered(const std::string& source, std::size_t& i) {
    const std::int32_t n = read_number(source, i);
    if (i < source.size() && source[i] == '#') {
      const std::size_t start = ++i;
      while (i < source.size() && is_letter(source[i])) ++i;
      if (skipping_) return;
      const int value = boost::lexical_cast<int>(argument(n));
      out_ << ordinal(widen(value), table_.language, qstring(source.substr(start, i - start)));
      return;
    }
    if (!skipping_) out_ << argument(n);
  }

  // Opened even inside a skipped alternative, so that its %| and %] pair with it and not
  // with the enclosing block.
  void open_block(const std::string& source, std::size_t& i) {
    const std::int32_t n = read_number(source, i);
    if (i >= source.size() || source[i] != '[') BOOST_THROW_EXCEPTION(parse_error());
    ++i;
    const int value = boost::lexical_cast<int>(argument(n));
    const auto form = static_cast<std::int32_t>(plural_form(widen(value), table_.language));
    blocks_.push_back(plural_block{0, form});
    update_skipping();
  }

  // Text is written only while every open block stands at its chosen alternative.
  void update_skipping() {
    skipping_ = std::any_of(blocks_.begin(), blocks_.end(), [](const plural_block& block) {
      return block.current != block.target;
    });
  }

  const istring& text_;
  const string_table& table_;
  std::ostringstream out_;
  std::size_t next_ = 0;
  boost::container::vector<plural_block> blocks_;
  bool skipping_ = false;
};

}  // namespace

istring::istring(const qstring& key) : key(key) {}

istring::istring(const char* key) : key(key) {}

istring& istring::operator%(const istring& arg) {
  args.push_back(arg);
  return *this;
}

qstring istring::operator()(const string_table& table) const {
  const qstring& text = translatable ? table.translate(key, lookup_extra) : key;
  if (args.empty()) return text;
  return renderer(*this, table).run(text.str());
}

std::ostream& operator<<(std::ostream& out, const istring& text) {
  return out << boost::format("_(\"%s\")") % text.key;
}

}  // namespace tolvane
