// Where xervctl writes: results on standard output, as text for people or, with --json, as one
// JSON document (one object a line for the commands that report as things arrive); messages,
// errors and progress on standard error.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace xctl {

using Json = nlohmann::ordered_json;

class Output {
 public:
  Output(bool json, bool quiet) : json_(json), quiet_(quiet) {}

  bool json() const { return json_; }

  // A result: the whole document, pretty-printed with --json, else as text (text_of).
  void document(const Json& doc) const;
  // One result of a stream (read, monitor): one line either way.
  void record(const Json& line, std::string_view text) const;
  // Text for people on standard output, as it stands (not with --json).
  void text(std::string_view text) const;

  // "xervctl: ..." on standard error, unless --quiet.
  void note(std::string_view message) const;
  // "xervctl: ..." on standard error, always.
  void error(std::string_view message) const;
  // A progress line on standard error while long work goes on: only on a terminal, not with
  // --quiet; rewritten in place and cleared at the end (done == total).
  void progress(std::size_t done, std::size_t total, std::string_view what) const;

 private:
  bool json_;
  bool quiet_;
};

// Adds `item` to a list in a text, after `separator` unless the list is still empty.
void append_item(std::string& list, std::string_view separator, std::string_view item);

// A document as text: one line a key, the key, then its value. An object holding "value" shows
// the value and its "meaning"; one holding "error" or "absent" says so; other objects and
// arrays show their members in a line.
std::string text_of(const Json& doc);

}  // namespace xctl
