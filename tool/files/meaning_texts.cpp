/*
 * Builds a key-to-text table from a meanings file and answers lookups, falling back to the
 * built-in English table and then to the key itself. load reads the bytes, decodes them as UTF-8
 * or Shift-JIS, and parses them with English as fallback, which english builds once on first use.
 */
#include "meaning_texts.h"

#include "read_file.h"
#include "text_decode.h"
#include "text_lines.h"

namespace xtool::files {

// The English file's text, built into the program (english_meanings.cpp is made from
// tool/data/EnglishMeanings.nlf when the build is configured).
extern const std::string_view kEnglishMeanings;

const MeaningTexts& MeaningTexts::english() {
  static const MeaningTexts texts = parse(kEnglishMeanings, nullptr);
  return texts;
}

MeaningTexts MeaningTexts::parse(std::string_view utf8_text, const MeaningTexts* fallback) {
  MeaningTexts t;
  t.fallback_ = fallback;
  if (utf8_text.starts_with("\xEF\xBB\xBF")) utf8_text.remove_prefix(3);
  for_each_line(utf8_text, [&](std::string_view line) {
    line = trim_blanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '[') return;
    const std::size_t eq = line.find('=');
    // A line without '=' or with nothing before it is skipped; only the first '=' splits, so
    // "a=b=c" gives key "a" and text "b=c".
    if (eq == std::string_view::npos || eq == 0) return;
    const std::string_view key = trim_blanks(line.substr(0, eq));
    // The first of two keys wins, as in the language files.
    t.texts_.try_emplace(std::string(key), trim_blanks(line.substr(eq + 1)));
  });
  return t;
}

std::optional<MeaningTexts> MeaningTexts::load(const std::string& path) {
  const std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes) return std::nullopt;
  return parse(decode_text(*bytes, Legacy::ShiftJis), &english());
}

std::string_view MeaningTexts::get(std::string_view key) const {
  if (const auto it = texts_.find(key); it != texts_.end()) return it->second;
  if (fallback_) return fallback_->get(key);
  // With no fallback left, the key itself is shown, so a missing text is visible rather than
  // blank.
  return key;
}

std::string MeaningTexts::format(std::string_view key,
                                 std::initializer_list<std::string_view> args) const {
  const std::string_view text = get(key);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      // "{1}" picks argument 0, and a place past the given arguments becomes nothing; i += 2 plus
      // the loop's ++i skips all three characters. Only one digit counts, so "{10}" and "{0}" are
      // copied as written.
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

std::string meanings_file_name(std::string_view language) {
  return std::string(language) + "Meanings.nlf";
}

}  // namespace xtool::files
