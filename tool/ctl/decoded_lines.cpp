/*
 * Turns one decoded trace line into the JSON object that xervctl prints, and gives each category
 * its JSON word. decoded_json uses category_word to fill the "category" key.
 */
#include "decoded_lines.h"

namespace xctl {

using xtool::protocol::Category;
using xtool::protocol::DecodedLine;

const char* category_word(Category c) {
  switch (c) {
    case Category::Command:
      return "command";
    case Category::Reply:
      return "reply";
    case Category::Report:
      return "report";
    case Category::Note:
      return "note";
    // Unknown breaks out of the switch to the "unknown" return below, and so does any value that
    // no case names.
    case Category::Unknown:
      break;
  }
  return "unknown";
}

Json decoded_json(const DecodedLine& line) {
  Json j;
  // line.ms is in milliseconds and the JSON time is in seconds, so 1500 ms is printed as 1.5.
  j["time"] = static_cast<double>(line.ms) / 1000.0;
  if (line.kind == DecodedLine::Kind::Note) {
    j["note"] = line.note;
    return j;
  }
  j["direction"] = std::string(xtool::protocol::direction_word(line.direction));
  j["bytes"] = line.hex;
  j["summary"] = line.meaning.summary;
  j["category"] = category_word(line.meaning.category);
  Json fields = Json::array();
  for (const auto& f : line.meaning.fields)
    fields.push_back({{"name", f.name}, {"value", f.value}, {"meaning", f.meaning}});
  j["fields"] = std::move(fields);
  j["problems"] = line.meaning.problems;
  return j;
}

}  // namespace xctl
