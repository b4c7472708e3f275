// The language of the meanings xervctl prints (a setting's value, a frame on the line): --lang,
// else the locale (LC_ALL, LC_MESSAGES, LANG: ja_JP.UTF-8 gives Japanese), else English. The
// texts come from the meanings file the tool ships for the language, looked for beside xervctl,
// then in its share/xervtool folder, as xervtool finds its language files.
#pragma once

#include <optional>
#include <string_view>

#include "meaning_texts.h"
#include "output.h"

namespace xctl {

enum class Language { English, Japanese };

// "en", "english", "ja", "japanese" (any case); nothing for other words.
std::optional<Language> parse_language(std::string_view word);
Language locale_language();

// The texts of `language`; English (with a note) when its file cannot be found or read.
const xtool::files::MeaningTexts& meaning_texts(Language language, const Output& out);

// The texts every command words its meanings in: those of the language chosen at start (English
// until then).
void use_language(Language language, const Output& out);
const xtool::files::MeaningTexts& meanings();

}  // namespace xctl
