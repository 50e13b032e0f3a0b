#include "game/high_scores.hpp"

#include <cstring>

#include "game/config.hpp"

namespace tolvane::vexo {

int insert_high_score(int32_t score) {
  if (score < high_score_table[high_score_count - 1].score) return -1;
  int position = high_score_count - 1;
  for (int k = high_score_count - 2; k >= 0; --k) {
    if (high_score_table[k].score > score) break;
    std::strcpy(high_score_table[k + 1].name, high_score_table[k].name);
    high_score_table[k + 1].score = high_score_table[k].score;
    position = k;
  }
  high_score_table[position].name[0] = '\0';
  high_score_table[position].score = score;
  return position;
}

void enter_high_score() { save_config(); }

}  // namespace tolvane::vexo
