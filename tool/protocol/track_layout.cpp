/*
 * Works out, for a connection model code, which track each field of a card report or a write
 * result holds, in field order. xerv3_row folds both protocols' model codes onto XERV3 rows, plus
 * rows 100, 103 and 104 for XERV1. track_layout picks by row, separator mode and write result.
 * asked_tracks gives the tracks that by_selection filters in separator modes 2 and 3.
 */
#include "track_layout.h"

#include <string>

namespace xtool::protocol {

namespace {

using settings::Protocol;

// The XERV3 row a model code's layout follows (XERV1 codes mapped onto it), or -1.
int xerv3_row(Protocol protocol, int model) {
  if (protocol == Protocol::Xerv3) {
    switch (model) {
      case 0:
      case 100:
        return 0;
      case 2:
      case 102:
        return 2;
      case 3:
      case 103:
        return 3;
      case 4:
      case 104:
        return 4;
      case 5:
        return 5;
      case 6:
        return 6;
      case 7:
      case 105:
        return 7;
      case 1:
      case 101:
      case 300:
      case 400:
        return 1;
      default:
        return -1;
    }
  }
  // For XERV1 codes, 100, 103 and 104 are rows of their own, each with one fixed track whatever
  // the separator mode. The other codes share XERV3 rows.
  switch (model) {
    case 20:
    case 22:
    case 100:
    case 102:
    case 600:
      return 100;  // L(1) in every mode
    case 0:
    case 21:
    case 101:
      return 1;
    case 12:
    case 105:
      return 7;
    case 23:
    case 103:
      return 103;  // L(2) in every mode
    case 24:
    case 104:
      return 104;  // L(3) in every mode
    case 25:
    case 26:
      return 6;
    case 27:
      return 5;
    default:
      return -1;
  }
}

// Separator modes 2 and 3: the asked tracks of the row's, in order; none asked: all of them.
std::vector<int> by_selection(std::vector<int> row_tracks, std::string_view asked) {
  // Each asked digit must be one of the row's tracks, or there is no layout. Row {1, 2, 3} with
  // "13" gives {1, 3}, with "14" gives nothing, and with "123" gives nothing.
  if (asked.empty()) return row_tracks;
  std::vector<int> out;
  for (const char c : asked) {
    const int t = c - '0';
    bool in_row = false;
    for (const int r : row_tracks) in_row = in_row || r == t;
    if (!in_row) return {};
    out.push_back(t);
  }
  // All three at once is no layout the libraries split.
  if (out.size() == 3) return {};
  return out;
}

}  // namespace

std::vector<int> track_layout(Protocol protocol, int model, int separator_mode,
                              std::string_view asked, bool write_result) {
  const int row = xerv3_row(protocol, model);
  if (write_result) {
    // XERV1 write results go by the model code itself, not by its row.
    if (protocol == Protocol::Xerv1) {
      if (model == 0 || model == 100 || model == 102) return {1};
      if (model == 103) return {2};
      if (model == 104) return {3};
      if (model == 101) return {1, 2, 3};
      return {};
    }
    switch (row) {
      case 0:
      case 2:
        return {1};
      case 3:
        return {0, 2};
      case 4:
        return {0, 0, 3};
      case 1:
        // Row 1's write layout holds only for models 1 and 101. Models 300 and 400 share the row
        // for reads only.
        return model == 1 || model == 101 ? std::vector<int>{1, 2, 3} : std::vector<int>{};
      default:
        return {};
    }
  }
  const bool selected = separator_mode == 2 || separator_mode == 3;
  switch (row) {
    case 0:
    case 100:
      return {1};
    case 103:
      return {2};
    case 104:
      return {3};
    case 2:
      return {1};
    case 3:
      return selected ? std::vector<int>{2} : std::vector<int>{0, 2};
    case 4:
      return selected ? std::vector<int>{3} : std::vector<int>{0, 0, 3};
    case 5:
      return selected ? by_selection({1, 2}, asked) : std::vector<int>{1, 2};
    case 6:
      return selected ? by_selection({2, 3}, asked) : std::vector<int>{0, 2, 3};
    case 7:
      return {1, 2, 3, 4};
    case 1:
      return selected ? by_selection({1, 2, 3}, asked) : std::vector<int>{1, 2, 3};
    default:
      return {};
  }
}

std::string asked_tracks(Protocol protocol, std::string_view c) {
  std::string out;
  if (protocol == Protocol::Xerv3) {
    // "CR" + C or F + three characters, one for each track.
    if (c.size() != 6 || !c.starts_with("CR") || (c[2] != 'C' && c[2] != 'F')) return out;
    for (int k = 0; k < 3; ++k) {
      if ((c[3 + k] & 0x0F) != 0) out += static_cast<char>('1' + k);
    }
    return out;
  }
  // XERV1 reads start with "1" or "2", and the tracks follow as given: "123" gives "23".
  if (c.empty() || (c[0] != '1' && c[0] != '2')) return out;
  return std::string(c.substr(1));
}

}  // namespace xtool::protocol
