/*
 * Chooses the language of the meanings and loads its texts. parse_language and locale_language
 * pick a Language. meaning_texts finds and loads the Japanese file once from the data folders.
 * use_language keeps the chosen texts, and meanings() returns them. Until use_language runs,
 * meanings() gives the English texts.
 */
#include "meaning_language.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library_binding.h"
#include "read_file.h"

namespace xctl {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Beside xervctl, then its own share folder (xervctl's package) and xervtool's, in the tree
// xervctl runs from and where it was installed.
std::vector<std::string> data_dirs() {
  namespace fs = std::filesystem;
  // Five folders, in search order: the program's own folder, then the xervctl and xervtool folders
  // under the share folder relative to the program, then the same two under the install datadir.
  const std::string program = xtool::program_dir();
  std::vector<std::string> dirs{program};
  for (const fs::path& share : {(fs::path(program) / XTOOL_BIN_TO_DATADIR).lexically_normal(),
                                fs::path(XTOOL_INSTALL_DATADIR)}) {
    dirs.push_back((share / "xervctl").string());
    dirs.push_back((share / "xervtool").string());
  }
  return dirs;
}

}  // namespace

std::optional<Language> parse_language(std::string_view word) {
  const std::string w = lower(word);
  if (w == "en" || w == "english") return Language::English;
  if (w == "ja" || w == "japanese") return Language::Japanese;
  return std::nullopt;
}

Language locale_language() {
  // The first of these that is set decides, as for every program's messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty is passed over. Any value starting with "ja", such as
    // "ja_JP.UTF-8", means Japanese, and anything else means English.
    if (v && *v)
      return std::string_view(v).starts_with("ja") ? Language::Japanese : Language::English;
  }
  return Language::English;
}

const xtool::files::MeaningTexts& meaning_texts(Language language, const Output& out) {
  using xtool::files::MeaningTexts;
  if (language == Language::English) return MeaningTexts::english();
  // A function-local static, so the Japanese texts are looked for and loaded at most once per run.
  // The fallback is stored here too, so a failed search and its note also happen only once.
  static std::optional<MeaningTexts> japanese;
  if (!japanese) {
    const std::string name = xtool::files::meanings_file_name("Japanese");
    const std::string path = xtool::files::find_file(data_dirs(), name);
    // A file that is found but fails to load also reaches the fallback below.
    if (!path.empty()) japanese = MeaningTexts::load(path);
    if (!japanese) {
      out.note(name + " not found beside xervctl or in share/xervctl: English meanings");
      // The fallback is parsed from empty text, with the English texts as its second argument.
      japanese = MeaningTexts::parse("", &MeaningTexts::english());
    }
  }
  return *japanese;
}

namespace {
// Null until use_language runs; meanings() falls back to English meanwhile.
const xtool::files::MeaningTexts* chosen = nullptr;
}

void use_language(Language language, const Output& out) {
  chosen = &meaning_texts(language, out);
}

const xtool::files::MeaningTexts& meanings() {
  return chosen ? *chosen : xtool::files::MeaningTexts::english();
}

}  // namespace xctl
