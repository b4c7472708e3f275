// read and monitor: what the reader reports by itself (cards, write results, events, errors),
// printed as it arrives, each with a time stamp.
#include <array>
#include <chrono>
#include <ctime>
#include <vector>

#include "commands.h"
#include "interrupts.h"

namespace xctl {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How often the library's report store is asked; no command goes to the reader for it.
constexpr auto kPoll = 50ms;

// The status bits of GetStatus.
constexpr int32_t kCardBit = 1;
constexpr int32_t kWriteBit = 2;
constexpr int32_t kEventBit = 4;
constexpr int32_t kErrorBit = 8;

// The longest track the libraries keep, and its NUL.
constexpr std::size_t kTrackBuffer = 111;

// Now, local time, to the millisecond: 2025-01-31T12:00:01.234+01:00.
std::string time_stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char base[32];
  char zone[8];
  std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &tm);
  std::strftime(zone, sizeof zone, "%z", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03d%.3s:%s", base, static_cast<int>(ms), zone, zone + 3);
  return out;
}

std::string result_word(int32_t r) {
  if (r == 0) return "OK";
  const std::string text = xtool::CardErrorText(r);
  return text.empty() ? "error " + std::to_string(r) : text;
}

// The connection model: 100 to 105, or the variant's name KVX-A to KVX-F.
std::optional<uint32_t> model_code(const std::string& text) {
  for (uint32_t i = 0; i < 6; ++i) {
    const std::string code = std::to_string(100 + i);
    std::string name = "KVX-";
    name += static_cast<char>('A' + i);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (text == code || upper == name) return 100 + i;
  }
  return std::nullopt;
}

// The card the store holds: every track the report carried, with its result and data.
void print_card(const Context& ctx, Session& s, int number) {
  std::array<int32_t, 4> r{};
  std::array<int32_t, 4> len{};
  s.d().GetCard_Result(&r[0], &r[1], &r[2], &r[3], &len[0], &len[1], &len[2], &len[3]);
  Json tracks = Json::array();
  const std::string time = time_stamp();
  std::string text = time + "  card " + std::to_string(number);
  for (int t = 0; t < 4; ++t) {
    if (r[t] == -1) continue;  // not in this report
    std::vector<char> buffer(kTrackBuffer, '\0');
    int32_t length = 0;
    if (r[t] == 0) s.d().GetTrkData(t + 1, &length, buffer.data());
    buffer.back() = '\0';
    const std::string data = buffer.data();
    tracks.push_back(Json{{"track", t + 1},
                          {"result", result_word(r[t])},
                          {"length", static_cast<int>(data.size())},
                          {"data", data}});
    text += "\n  track " + std::to_string(t + 1) + "  " + result_word(r[t]) + "  " +
            std::to_string(data.size());
    if (!data.empty()) text += "  " + data;
  }
  Json record{{"time", time}, {"report", "card"}, {"card", number}, {"tracks", tracks}};
  if (tracks.empty()) {
    // The report came, but its layout is not the one of the model the library was told.
    const std::string why =
        "the report could not be split into tracks: is --model the reader's variant?";
    record["note"] = why;
    text += "  (" + why + ")";
  }
  ctx.out.record(record, text);
}

void print_write_result(const Context& ctx, Session& s) {
  std::array<int32_t, 4> r{};
  std::array<int32_t, 4> len{};
  s.d().GetCard_Result(&r[0], &r[1], &r[2], &r[3], &len[0], &len[1], &len[2], &len[3]);
  Json tracks = Json::array();
  const std::string time = time_stamp();
  std::string text = time + "  write";
  for (int t = 0; t < 4; ++t) {
    if (r[t] == -1) continue;
    tracks.push_back(Json{{"track", t + 1}, {"result", result_word(r[t])}});
    text += "  track " + std::to_string(t + 1) + " " + result_word(r[t]);
  }
  ctx.out.record(Json{{"time", time}, {"report", "write"}, {"tracks", tracks}}, text);
}

void print_codes(const Context& ctx, Session& s, bool events) {
  int32_t e[3] = {};
  if (events) {
    s.d().GetEvent_Status(&e[0], &e[1], &e[2]);
  } else {
    s.d().GetError_Status(&e[0], &e[1], &e[2]);
  }
  const std::string kind = events ? "event" : "error";
  const std::string time = time_stamp();
  for (const int32_t code : e) {
    if (code == 0) continue;
    ctx.out.record(Json{{"time", time}, {"report", kind}, {"code", code}},
                   time + "  " + kind + " " + std::to_string(code));
  }
}

int32_t send_read(Session& s) {
  if (s.d().xerv3()) {
    return s.d().Xerv3_MagCard_Read(xtool::ToCString("C").get(), xtool::ToCString("").get());
  }
  return s.d().Xerv1_MagCard_Read(nullptr);
}

bool check_timeout(const Context& ctx, const std::optional<double>& timeout) {
  if (timeout && !(*timeout > 0 && *timeout <= 86400)) {
    ctx.out.error("--timeout takes seconds, more than 0 and at most 86400");
    return false;
  }
  return true;
}

// The wait's deadline, or none.
std::optional<Clock::time_point> deadline_of(const std::optional<double>& timeout) {
  if (!timeout) return std::nullopt;
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*timeout));
}

bool past(const std::optional<Clock::time_point>& deadline) {
  return deadline && Clock::now() >= *deadline;
}

}  // namespace

int read_command(const Context& ctx, const CardOptions& options) {
  const std::optional<uint32_t> model = model_code(options.model);
  if (!model) {
    ctx.out.error("--model takes 100 to 105 or KVX-A to KVX-F: " + options.model);
    return kUsage;
  }
  if (options.count < 1) {
    ctx.out.error("--count takes a number of cards from 1");
    return kUsage;
  }
  if (!check_timeout(ctx, options.timeout)) return kUsage;
  return with_reader(ctx, [&](Session& s) -> int {
    if (const int32_t r = s.d().Connection_Model_Setup(&*model); r != 0) {
      return s.failed("Connection_Model_Setup", r);
    }
    const auto deadline = deadline_of(options.timeout.value_or(30.0));
    int cards = 0;
    int status = kDone;
    while (cards < options.count) {
      // The reader reads one card for each read command.
      if (const int32_t r = send_read(s); r != 0) return s.failed("MagCard_Read", r);
      ctx.out.note(options.count > 1 ? "swipe or insert card " + std::to_string(cards + 1)
                                     : "swipe or insert the card");
      int32_t bits = 0;
      while (!(bits & kCardBit)) {
        if (past(deadline)) {
          ctx.out.error("no card in time (--timeout)");
          status = kNoAnswer;
          break;
        }
        if (interrupts::wait_for(kPoll)) {
          status = kInterrupted;
          break;
        }
        if (const int32_t r = s.d().GetStatus(&bits); r != 0) return s.failed("GetStatus", r);
      }
      if (status != kDone) break;
      print_card(ctx, s, ++cards);
    }
    // A read still waiting for a card is ended, so the reader does not take one for nobody.
    if (status != kDone) s.d().Op_Prohibition();
    return status;
  });
}

int monitor_command(const Context& ctx, const CardOptions& options) {
  // The library splits a card report into tracks only for a model it was told.
  const std::optional<uint32_t> model = model_code(options.model);
  if (!model) {
    ctx.out.error("--model takes 100 to 105 or KVX-A to KVX-F: " + options.model);
    return kUsage;
  }
  if (!check_timeout(ctx, options.timeout)) return kUsage;
  return with_reader(ctx, [&](Session& s) -> int {
    if (const int32_t r = s.d().Connection_Model_Setup(&*model); r != 0) {
      return s.failed("Connection_Model_Setup", r);
    }
    ctx.out.note("watching COM" + ctx.options.port + " for reports; Ctrl-C ends");
    const auto deadline = deadline_of(options.timeout);
    int cards = 0;
    while (!past(deadline)) {
      if (interrupts::wait_for(kPoll)) return kInterrupted;
      int32_t bits = 0;
      if (const int32_t r = s.d().GetStatus(&bits); r != 0) return s.failed("GetStatus", r);
      if (bits & kCardBit) print_card(ctx, s, ++cards);
      if (bits & kWriteBit) print_write_result(ctx, s);
      if (bits & kEventBit) print_codes(ctx, s, true);
      if (bits & kErrorBit) print_codes(ctx, s, false);
    }
    return kDone;
  });
}

}  // namespace xctl
