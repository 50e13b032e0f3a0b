// Languages are identified by the ids of their language-code names in the pool of predefined
// names; these are the ones the plural and ordinal rules tell apart.
#pragma once

#include <cstdint>

namespace tolvane {

enum language_id : std::int32_t {
  id_it = 9,
  id_en = 69,
  id_id = 119,
  id_de = 638,
  id_nl = 639,
  id_sv = 640,
  id_es = 645,
  id_pt = 646,
  id_hu = 654,
  id_fr = 655,
  id_lv = 656,
  id_ga = 657,
  id_ro = 658,
  id_mo = 659,
  id_lt = 660,
  id_ru = 661,
  id_hr = 665,
  id_cs = 666,
  id_sk = 667,
  id_pl = 668,
  id_sl = 669,
  id_ar = 670,
  id_gl = 671,
};

}  // namespace tolvane
