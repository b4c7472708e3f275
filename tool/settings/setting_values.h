// A setting's value is the text the reader answers after the command letters ("1101035" for the
// line settings): what `get` shows and what a profile keeps. These functions check a value as the
// tool's Set handlers and the library check the controls, build the Set's arguments from it, say
// what it means, and tell which part of it a Set decides.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setting.h"

namespace xtool::files {
class MeaningTexts;
}

namespace xtool::settings {

// Why `value` is not a value the setting's Set takes on a reader of `protocol`; empty when it is.
std::string value_problem(Id id, Protocol protocol, std::string_view value);

// The arguments of the setting's export (before the output buffer) that set `value`, which
// value_problem accepts.
std::vector<std::string> set_arguments(Id id, Protocol protocol, std::string_view value);

// The part of a value that a Set decides, for comparing a reader with a profile: the whole value,
// but for the frame format the user codes only where its modes make the Set send them (otherwise
// the reader keeps its own, and no Set could change them).
// A value as a message quotes it: whole when short, else its start and how long it was, so that
// a line of thousands of characters does not flood the message.
std::string shown_value(std::string_view value);

std::string compared_part(Id id, Protocol protocol, std::string_view value);

// A value from the words of a command line: the value itself as `get` shows it (one word), or
// the export's values one word each; for SP the first value alone, as the tool sends it (the
// rest "FF"), and for the ranges the start and end as decimal numbers 0 to 255, as the tool's
// range page takes them. Nothing, with `error` set, when the words make no value the Set takes.
std::optional<std::string> value_from_words(Id id, Protocol protocol,
                                            std::span<const std::string> words, std::string& error);

// What a value means, in words (in the language of `texts`; English without them). Characters the
// setting does not know are named as such.
std::string meaning(Id id, std::string_view value);
std::string meaning(Id id, std::string_view value, const files::MeaningTexts& texts);

// The setting's title ("shutter", "track 2 transmission range") in the language of `texts`.
std::string setting_title(Id id, const files::MeaningTexts& texts);

// The frame format's modes that make its Set carry the three user codes.
bool frame_format_sends_codes(Protocol protocol, std::string_view value);

}  // namespace xtool::settings
