/*
 * Renders results for standard output, either as JSON or as aligned text, and sends messages and
 * progress to standard error. text_of walks a document's top-level keys, pads each key to a column
 * and hands its value to value_line. value_line gives objects carrying "error", "absent" or
 * "value" their own forms and flattens everything else through inline_members. document and record
 * choose between JSON and text by the json flag. progress redraws a single line in place, and only
 * when standard error is a terminal.
 */
#include "output.h"

#include <cstdio>

#include "terminal.h"

namespace xctl {

namespace {

// Keys of 18 characters or more get just one space, so the values after them do not line up.
constexpr std::size_t kKeyWidth = 18;
constexpr std::size_t kValueWidth = 12;

// Always adds one separating space after the padding: "ab" at width 4 becomes "ab" plus three
// spaces. Text at or past the width is kept whole.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + ' ';
}

// Strings appear without JSON quotes and null appears as "-".
std::string scalar(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "-";
  return v.dump();
}

// Array members are joined by ", ", and objects become "key value" pairs split by spaces, at any
// depth: {"a":1,"b":[2,3]} gives "a 1 b 2, 3".
std::string inline_members(const Json& v) {
  std::string out;
  if (v.is_array()) {
    for (const Json& item : v) append_item(out, ", ", inline_members(item));
    return out;
  }
  if (!v.is_object()) return scalar(v);
  for (const auto& [k, item] : v.items()) {
    append_item(out, " ", k);
    out += ' ';
    out += inline_members(item);
  }
  return out;
}

// "error" is tested before "absent" and "value", so an object holding both an error and a value
// shows only the error.
std::string value_line(const Json& v) {
  if (!v.is_object()) return inline_members(v);
  if (v.contains("error")) return "error " + scalar(v["message"]);
  if (v.contains("absent"))
    return padded("-", kValueWidth) + "not on this reader: " + scalar(v["absent"]);
  if (v.contains("value")) {
    std::string out = scalar(v["value"]);
    // The value is padded to the value column so that the meanings line up.
    if (v.contains("meaning")) out = padded(out, kValueWidth) + scalar(v["meaning"]);
    return out;
  }
  return inline_members(v);
}

}  // namespace

void append_item(std::string& list, std::string_view separator, std::string_view item) {
  if (!list.empty()) list += separator;
  list += item;
}

std::string text_of(const Json& doc) {
  std::string out;
  for (const auto& [key, value] : doc.items()) {
    // An empty rendered value leaves the key's padding at the end of the line; the loop below
    // strips it.
    std::string line = padded(key, kKeyWidth) + value_line(value);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

void Output::document(const Json& doc) const {
  // ensure_ascii off, and invalid UTF-8 is replaced rather than thrown on.
  text(json_ ? doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n" : text_of(doc));
}

void Output::record(const Json& line, std::string_view text_line) const {
  if (json_) {
    // An indent of -1 gives compact output, so each record stays on one line.
    text(line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
  } else {
    text(std::string(text_line) + "\n");
  }
  // Flushed so that each record shows as it arrives, even when standard output is a pipe.
  std::fflush(stdout);
}

void Output::text(std::string_view s) const {
  std::fwrite(s.data(), 1, s.size(), stdout);
}

void Output::note(std::string_view message) const {
  if (!quiet_) error(message);
}

void Output::error(std::string_view message) const {
  std::fprintf(stderr, "xervctl: %.*s\n", static_cast<int>(message.size()), message.data());
}

void Output::progress(std::size_t done, std::size_t total, std::string_view what) const {
  // The static means the terminal test runs once per process.
  static const bool terminal = progress_on_stderr();
  if (quiet_ || !terminal) return;
  // done >= total clears the line; otherwise it shows the item in progress: done 0, total 5 prints
  // "1/5 what".
  if (done >= total) {
    std::fputs("\r\033[K", stderr);
  } else {
    std::fprintf(stderr, "\r\033[K%zu/%zu %.*s", done + 1, total, static_cast<int>(what.size()),
                 what.data());
  }
  std::fflush(stderr);
}

}  // namespace xctl
