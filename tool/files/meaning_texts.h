// The texts of the meanings (what each setting's value means, what each frame on the line is), in
// one language: a file of "key=value" lines in sections, shipped in the tool's data folder beside
// the language files (EnglishMeanings.nlf, JapaneseMeanings.nlf). A text may hold the places {1}
// to {9}, filled in by `format`. The English texts are also built into the programs, so that a
// missing file or key still gives English, never nothing.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xtool::files {

class MeaningTexts {
 public:
  // The built-in English texts.
  static const MeaningTexts& english();
  // Parses the text of a meanings file (UTF-8). Section names only group the keys: every key is
  // unique in the file. A key this set lacks is taken from `fallback` (the English texts), and a
  // key both lack is given back as it is.
  static MeaningTexts parse(std::string_view utf8_text, const MeaningTexts* fallback);
  // Reads a meanings file (UTF-8, or Shift-JIS as older Japanese files are); nothing when it
  // cannot be read.
  static std::optional<MeaningTexts> load(const std::string& path);

  std::string_view get(std::string_view key) const;
  // The text of `key` with {1}, {2}, ... replaced by the arguments in order.
  std::string format(std::string_view key, std::initializer_list<std::string_view> args) const;

  std::size_t size() const { return texts_.size(); }
  // Every key this set holds itself (not its fallback's), for the data tests.
  template <typename OnKey>
  void for_each_key(OnKey&& on_key) const {
    for (const auto& [key, text] : texts_) on_key(key);
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
  const MeaningTexts* fallback_ = nullptr;
};

// The meanings file of a language as the window names it ("English", "Japanese").
std::string meanings_file_name(std::string_view language);

}  // namespace xtool::files
