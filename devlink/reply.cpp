/*
 * Classifies received answers against a library's LinkProfile tables and copies reply data out for
 * the decoders. classify_control and classify_text turn one byte, or the text's leading letters,
 * into a kind or a rule. answers_command then uses the answer table to decide whether that rule
 * belongs to the waiting command. ng_code and the copy helpers are what decoders use to read the
 * text.
 */
#include "reply.h"

#include <algorithm>
#include <cstring>

#include "frame_format.h"
#include "result.h"

namespace devlink {

ReplyKind classify_control(std::uint8_t byte) {
  switch (byte) {
    case kAck: return ReplyKind::Ack;
    case kDle: return ReplyKind::Dle;
    case kNak: return ReplyKind::Nak;
    default: return ReplyKind::Unknown;
  }
}

const ReplyRule* classify_text(const LinkProfile& profile, std::span<const std::uint8_t> text) {
  for (const ReplyRule& rule : profile.replies) {
    // Rules are tried in table order and the first whose letters prefix the text wins, so a rule
    // whose letters prefix another's must come after it; text shorter than a rule's letters skips
    // that rule.
    if (text.size() < rule.letters.size()) continue;
    if (std::equal(rule.letters.begin(), rule.letters.end(), text.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
      return &rule;
  }
  return nullptr;
}

namespace {

// Whether a blank-separated list holds `letters` as one of its words.
bool lists(std::string_view list, std::string_view letters) {
  while (!list.empty()) {
    const std::size_t blank = list.find(' ');
    if (list.substr(0, blank) == letters) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

bool answers_command(const LinkProfile& profile, const ReplyRule* rule, int request) {
  if (rule == nullptr) return true;
  bool owned = false;
  for (const AnswerRule& a : profile.answers) {
    // A listing for this request answers at once; a listing only for other requests marks the
    // letters as owned, making the reply a late answer for some other command.
    if (!lists(a.letters, rule->letters)) continue;
    if (a.request == request) return true;
    owned = true;
  }
  // Reports never answer a waiting command unless the table lists them for its request, a case
  // already returned above.
  switch (rule->kind) {
    case ReplyKind::Event:
    case ReplyKind::Error:
    case ReplyKind::CardData:
    case ReplyKind::WriteResult: return false;
    default: return !owned;
  }
}

int ng_code(std::span<const std::uint8_t> text) {
  int value = 0;
  // Digits sit at positions 2 to 4 and absent ones count as 0: "NG012" gives 12, "NG1" gives 100.
  for (std::size_t i = 2; i < 5; ++i) value = value * 10 + (i < text.size() ? (text[i] & 0x0F) : 0);
  return value;
}

int copy_reply(const ReplyEnv& env, std::size_t from, std::size_t count) {
  // The copy needs count bytes plus the NUL: with out_size 8 and count 8 nothing is written and
  // 909 is returned.
  if (env.out != nullptr && count >= env.out_size) return kUnknownReply;
  const std::size_t have = env.text.size() > from ? std::min(count, env.text.size() - from) : 0;
  if (env.out != nullptr) {
    if (have > 0) std::memcpy(env.out, env.text.data() + from, have);
    env.out[have] = '\0';
  }
  return have == count ? kOk : kUnknownReply;
}

int copy_reply_or_shorter(const ReplyEnv& env, std::size_t from, std::size_t shorter,
                          std::size_t count) {
  if (env.out != nullptr && count >= env.out_size) return kUnknownReply;
  const int r = copy_reply(env, from, count);
  // Example: from 2, shorter 4, count 6; a text of 6 bytes is short of 8 yet ends at from +
  // shorter, so 0; a 5-byte text stays 909.
  return r != kOk && env.text.size() == from + shorter ? kOk : r;
}

}  // namespace devlink
