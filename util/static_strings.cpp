/*
 * Defines the table of predefined names and checks its layout at compile time, because each name's
 * position becomes its interned-string id. The array is a constexpr list of string views, sized by
 * static_string_count from the header. Helpers in an anonymous namespace run only inside
 * static_asserts. They confirm the entry count and spot-check the fixed ids. They also confirm
 * that the 34 language codes sit in order at 638 to 671, and that every entry after position 0 is
 * non-empty and all entries are pairwise distinct. A misplaced, repeated or missing entry
 * therefore stops the build, and nothing is checked at run time.
 */
#include "util/static_strings.hpp"

namespace tolvane {

// The names other than the language codes are the vocabulary of a scripted engine layer
// that shares this table; the game does not use them, but their positions fix every later id.
// clang-format off
constexpr std::string_view static_strings[] = {
    // 0: the empty text
    /*    0 */ "",
    // 1-28: script sequencing, basic actions, the four directions and the centre
    /*    1 */ "opus", "variant", "alias", "jump", "play", "wait", "repeat", "section", "it",
    /*   10 */ "module", "input", "idle", "damage", "attack", "speak", "call", "stop", "label",
    /*   19 */ "goto", "loop", "branch", "sequence", "fade", "up", "right", "down", "left",
    /*   28 */ "center",
    // 29-68: force-feedback effects: shapes, coordinate kinds, envelope and condition parameters
    /*   29 */ "constant", "sine", "triangle", "saw_tooth_up", "saw_tooth_down", "square", "spring",
    /*   36 */ "damper", "friction", "inertia", "ramp", "custom", "polar", "cartesian", "spherical",
    /*   44 */ "attack_length", "attack_level", "fade_length", "fade_level", "magnitude", "offset",
    /*   50 */ "period", "phase", "deadband", "right_saturation", "left_saturation",
    /*   55 */ "right_coefficient", "left_coefficient", "center_offset", "start_magnitude",
    /*   59 */ "end_magnitude", "large_magnitude", "small_magnitude", "strength", "rumble",
    /*   64 */ "duration", "delay", "direction_kind", "trigger_button", "trigger_interval",
    // 69: the language code of English
    /*   69 */ "en",
    // 70-80: hint and speech-box decoration
    /*   70 */ "border_thought", "border_speech", "corner", "corner_thought", "tongue1", "tongue2",
    /*   76 */ "tongue_thought", "hint_keys", "hint_box", "speech_box", "bubble_fill",
    // 81-114: frames, menus and the maze game's own state
    /*   81 */ "frame", "num_frames", "menu", "x", "y", "dead_flag", "dir", "death_frames", "lives",
    /*   90 */ "score", "game_frame", "player_died", "map", "power_frames", "next_monster_points",
    /*   96 */ "bonus_points", "game_paused", "current_demo", "demo_pos", "demo_recording",
    /*  101 */ "demo_running", "demos", "current_highscore_pos", "level_number", "dots_left",
    /*  106 */ "monsters_left", "extra_life_score", "tick_time", "highscores", "level_stats",
    /*  111 */ "highest_level", "menu_pos", "title_pos", "help_page",
    // 115-129: messages and the phone-style interface
    /*  115 */ "sender", "text_messages", "phone_call", "apps", "id", "event", "lighting",
    /*  122 */ "recipient", "message_text", "unread", "ringtone", "contacts", "caller",
    /*  128 */ "notification", "battery",
    // 130-252: entity fields, states and commands
    /*  130 */ "type", "target", "velocity", "sprite_id", "animation", "parent", "state", "hp",
    /*  138 */ "inventory", "take_damage", "walk_to", "find_path_and_walk_to", "zone", "callback",
    /*  144 */ "cutscene", "vars", "name", "position", "pos_x", "pos_y", "pos_z", "rotation",
    /*  152 */ "scale", "width", "height", "radius", "speed", "acceleration", "direction", "facing",
    /*  160 */ "children", "owner", "team", "faction", "visible", "solid", "active", "enabled",
    /*  168 */ "layer", "z_order", "collision", "hitbox", "mass", "friction_factor", "bounce",
    /*  175 */ "gravity", "health", "max_health", "armor", "alive", "dead", "spawn", "despawn",
    /*  183 */ "destroy", "on_create", "on_destroy", "on_update", "on_collide", "on_interact",
    /*  189 */ "on_enter", "on_leave", "on_timer", "timer", "interact", "use", "pick_up", "drop",
    /*  197 */ "equip", "unequip", "open", "close", "lock", "unlock", "toggle", "activate",
    /*  205 */ "deactivate", "follow", "flee", "patrol", "wander", "chase", "guard", "stand", "sit",
    /*  214 */ "lie", "sleep", "wake_up", "look_at", "turn_to", "move_to", "move_by", "teleport",
    /*  222 */ "path", "waypoint", "waypoints", "goal", "behaviour", "ai_state", "memory", "tags",
    /*  230 */ "flags", "properties", "sprite", "frame_index", "anim_speed", "anim_loop", "sound",
    /*  237 */ "volume", "pitch", "emitter", "light", "shadow", "tint", "alpha", "blend", "shader",
    /*  246 */ "trigger", "sensor", "region", "area", "room", "door", "key",
    // 253-291: built-in functions of the script language and interpreter fields
    /*  253 */ "get_day", "get_month", "get_year", "get_hour", "get_weekday", "is_easter",
    /*  259 */ "is_christmas", "is_weekend", "get_persistent", "set_persistent", "rand", "rand_int",
    /*  265 */ "random_choice", "contains", "min", "max", "abs", "clamp", "floor", "ceil", "round",
    /*  274 */ "sqrt", "sin", "cos", "atan2", "len", "str", "int_of", "float_of", "format_number",
    /*  283 */ "eval", "print", "assert_true", "type_of", "keys", "values", "@root", "globals",
    /*  291 */ "locals",
    // 292-338: hints, achievements, particles, layers, colours and statement keywords
    /*  292 */ "hint", "hints", "show_hint", "hide_hint", "achievement", "achievements",
    /*  298 */ "unlock_achievement", "particle", "particles", "particle_system", "emit_particles",
    /*  303 */ "layers", "background_layer", "foreground_layer", "overlay_layer", "colour", "red",
    /*  309 */ "green", "blue", "yellow", "white", "black", "grey", "orange", "purple", "cyan",
    /*  318 */ "magenta", "transparent", "rgba", "return", "if", "else", "elif", "while",
    /*  326 */ "meanwhile", "switch", "case", "default", "break", "continue", "for", "in", "not",
    /*  335 */ "and", "or", "wait_for", "draw_order",
    // 339-447: world, level, camera and cutscene state and cutscene commands
    /*  339 */ "entities", "camera", "level_states", "brightness", "camera_zoom", "set_music",
    /*  345 */ "abort_cutscene", "zoom_factor", "viewport", "focus_point", "world", "level",
    /*  351 */ "level_name", "current_level", "next_level", "load_level", "unload_level",
    /*  356 */ "level_loaded", "spawn_point", "checkpoint", "checkpoints", "camera_target",
    /*  361 */ "camera_speed", "camera_shake", "shake_amount", "shake_time", "camera_bounds",
    /*  366 */ "follow_target", "pan_to", "zoom_to", "fade_in", "fade_out", "fade_colour",
    /*  372 */ "fade_time", "letterbox", "start_cutscene", "end_cutscene", "cutscene_step",
    /*  377 */ "skip_cutscene", "cutscene_active", "music", "music_volume", "stop_music",
    /*  382 */ "play_sound_at", "ambient", "ambience", "weather", "rain", "snow", "fog", "wind",
    /*  390 */ "time_of_day", "day", "night", "dawn", "dusk", "sun_angle", "ambient_light",
    /*  397 */ "darkness", "set_brightness", "contrast", "saturation", "screen_flash",
    /*  402 */ "screen_tint", "world_width", "world_height", "tile_size", "tilemap", "tileset",
    /*  408 */ "collision_map", "nav_mesh", "regions", "zones", "spawners", "triggers", "portals",
    /*  415 */ "portal", "exit_to", "enter_from", "save_game", "load_game", "autosave", "save_slot",
    /*  422 */ "game_time", "real_time", "paused", "time_scale", "slow_motion", "freeze",
    /*  428 */ "dialogue", "dialogue_line", "show_dialogue", "hide_dialogue", "choice", "choices",
    /*  434 */ "choose", "subtitle", "subtitles", "narrator", "caption", "title_card", "credits",
    /*  441 */ "transition", "transition_time", "scene", "scenes", "scene_name", "set_scene",
    /*  447 */ "camera_mode",
    // 448-459: a turn-based board game
    /*  448 */ "winner", "move_number", "num_players", "cells", "turn_number", "board",
    /*  454 */ "board_size", "current_player", "players", "pieces", "valid_moves", "game_over",
    // 460-601: movement, attacks, overlays and the role-playing party, combat, items and characters
    /*  460 */ "apply_gravity", "launch_missile", "add_party_member", "gain_xp", "full_name",
    /*  465 */ "gender", "max_hp", "move_left", "move_right", "move_up", "move_down", "jump_height",
    /*  472 */ "apply_force", "apply_impulse", "set_velocity", "stop_moving", "dash", "roll",
    /*  478 */ "dodge", "climb", "crouch", "slide_down", "swim", "fly", "land", "fall", "knockback",
    /*  487 */ "melee_attack", "ranged_attack", "special_attack", "charge_attack", "combo", "parry",
    /*  493 */ "block", "counter", "stun", "stagger", "launch_projectile", "projectile", "missile",
    /*  500 */ "explosion", "overlay", "show_overlay", "hide_overlay", "overlay_text", "party",
    /*  506 */ "party_members", "remove_party_member", "leader", "formation", "combat",
    /*  511 */ "start_combat", "end_combat", "in_combat", "turn_order", "initiative",
    /*  516 */ "action_points", "xp", "level_up", "xp_to_next", "skill_points", "stats",
    /*  522 */ "attributes", "dexterity", "constitution", "intelligence", "wisdom", "charisma",
    /*  528 */ "agility", "luck", "hp_regen", "mp", "max_mp", "mana", "stamina", "max_stamina",
    /*  536 */ "items", "item", "item_count", "add_item", "remove_item", "has_item", "use_item",
    /*  543 */ "give_item", "equipment", "equip_item", "weapon", "shield", "helmet", "boots",
    /*  550 */ "gloves", "ring", "amulet", "gold", "add_gold", "spend_gold", "price", "shop", "buy",
    /*  559 */ "sell", "trade", "quest_item", "character", "characters", "portrait", "biography",
    /*  566 */ "race", "class_name", "alignment", "reputation", "relation", "friendship", "recruit",
    /*  573 */ "dismiss", "heal", "revive", "resurrect", "cure", "poison", "poisoned", "burning",
    /*  581 */ "frozen", "paralyzed", "status", "status_effects", "buff", "debuff", "resistances",
    /*  588 */ "weakness", "critical_chance", "critical_damage", "accuracy", "evasion", "defense",
    /*  594 */ "attack_power", "magic_power", "spell", "spells", "learn_spell", "cast_time",
    /*  600 */ "cooldown", "mana_cost",
    // 602-637: the bytecode interpreter: opcodes and fields
    /*  602 */ "op_add", "op_sub", "op_mul", "op_div", "op_mod", "op_neg", "op_and", "op_or",
    /*  610 */ "op_xor", "op_shl", "op_shr", "op_load", "op_store", "op_load_global",
    /*  616 */ "op_store_global", "op_const", "op_call", "op_ret", "op_jump", "op_jump_if",
    /*  622 */ "op_pop", "op_dup", "op_eq", "op_lt", "op_le", "op_gt", "op_ge", "instructions",
    /*  630 */ "stack", "instruction_pointer", "code_object", "constants", "frame_pointer",
    /*  635 */ "call_stack", "locals_count", "bytecode",
    // 638-672: language codes and the feminine marker
    /*  638 */ "de", "nl", "sv", "nb", "nn", "da", "fo", "es", "pt", "bg", "el", "fi", "et", "he",
    /*  652 */ "eo", "tr", "hu", "fr", "lv", "ga", "ro", "mo", "lt", "ru", "uk", "be", "sr", "hr",
    /*  666 */ "cs", "sk", "pl", "sl", "ar", "gl", "f",
    // 673-804: entity fields, postures, weapons, equipment, potions and status effects
    /*  673 */ "emotion", "substate", "blink", "sheathe", "bed_sit_up", "cast_spell",
    /*  679 */ "potion_healing", "raise_shield", "front_sword", "happy", "sad", "angry", "afraid",
    /*  686 */ "surprised", "calm", "stand_idle", "walk", "run", "sprint", "sneak", "jump_start",
    /*  694 */ "jump_loop", "jump_land", "sit_down", "stand_up", "lie_down", "bed_lie", "bed_sleep",
    /*  701 */ "kneel", "bow", "wave", "nod", "shake_head", "point_at", "talk", "listen", "laugh",
    /*  710 */ "cry", "shiver", "yawn", "stretch", "eat", "drink", "read", "write", "pray",
    /*  719 */ "draw_sword", "unsheathe", "swing", "thrust", "slash", "stab", "aim", "shoot",
    /*  727 */ "reload", "throw", "catch", "push_object", "pull_object", "carry", "lift", "hurt",
    /*  735 */ "die", "death", "dying", "knocked_down", "get_up", "sword", "dagger", "axe", "mace",
    /*  744 */ "spear", "long_bow", "crossbow", "staff", "wand", "arrow", "bolt", "front_shield",
    /*  752 */ "back_sword", "back_shield", "lower_shield", "light_armor", "heavy_armor", "cloak",
    /*  758 */ "hood", "potion_mana", "potion_stamina", "potion_strength", "potion_speed",
    /*  763 */ "potion_invisibility", "potion_fire_resist", "potion_antidote", "elixir", "blessed",
    /*  768 */ "cursed", "hasted", "slowed", "invisible", "confused", "charmed", "silenced",
    /*  775 */ "blinded", "weakened", "regenerating", "shielded", "posture", "posture_timer",
    /*  781 */ "emotion_timer", "blink_timer", "weapon_drawn", "shield_raised", "spell_target",
    /*  786 */ "spell_power", "equipped_weapon", "equipped_shield", "equipped_armor", "head_gear",
    /*  791 */ "torso", "legs", "feet", "hands", "back_slot", "belt", "quiver", "ammo",
    /*  799 */ "ammo_count", "mood", "idle_variant", "hair", "face", "voice",
    // 805-1004: single letters and short codes, creatures, props, tiles, traps and machines
    /*  805 */ "a", "b", "c", "d", "e", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    /*  822 */ "s", "t", "u", "v", "w", "z", "R", "L", "hD", "Rs", "Rj", "mS", "n1", "n2", "s1",
    /*  837 */ "s2", "e1", "e2", "w1", "w2", "c1", "c2", "t1", "t2", "bite", "scorpion", "skeleton",
    /*  849 */ "spider", "bat", "rat", "wolf", "bear", "snake", "slime", "goblin", "orc", "troll",
    /*  859 */ "ogre", "zombie", "ghost", "ghoul", "wraith", "dragon", "wyvern", "imp", "demon",
    /*  868 */ "golem", "beetle", "crab", "eel", "shark", "frog", "toad", "crow", "raven", "owl",
    /*  878 */ "boar", "deer", "fox", "rabbit", "chicken", "cow", "horse", "sheep", "pig", "dog",
    /*  888 */ "cat", "wasp", "worm", "mole", "lizard", "crocodile", "lantern", "coffin", "chest",
    /*  897 */ "barrel", "crate", "table", "chair", "bed", "bookshelf", "candle", "torch", "statue",
    /*  906 */ "fountain", "sign", "signpost", "lever", "button", "pressure_plate", "gate", "fence",
    /*  914 */ "bush", "tree", "rock", "boulder", "pillar", "wall", "water", "lava", "grass",
    /*  923 */ "sand", "ice", "mud", "stone_floor", "wood_floor", "carpet", "stairs_up",
    /*  930 */ "stairs_down", "ladder", "bridge", "pit", "hole", "spikes", "spike_trap",
    /*  937 */ "arrow_trap", "fire_trap", "bear_trap", "trapdoor", "pendulum", "swinging_blade",
    /*  943 */ "rolling_boulder", "elevator", "elevator_door", "train", "train_door", "conveyor",
    /*  949 */ "crane", "generator", "turbine", "pump", "valve", "pipe", "gear", "piston", "true",
    /*  958 */ "false", "delete", "nil", "mine_cart", "rail", "minecart_track", "cog", "furnace",
    /*  966 */ "anvil", "workbench", "loom", "well", "bucket", "rope", "chain", "cage", "altar",
    /*  975 */ "throne", "banner", "carpet_red", "vase", "pot", "jar", "skull", "bones", "web",
    /*  984 */ "cobweb", "crystal", "ore", "gem", "mushroom", "flower", "vine", "root", "stump",
    /*  993 */ "log_pile", "floor_tile", "brick_wall", "door_locked", "key_red", "key_blue",
    /*  999 */ "saw_blade", "laser_gate", "steam_vent", "drawbridge", "windmill", "water_wheel",
    // 1005-1097: player and character names, chapters, quests and arena events
    /* 1005 */ "player_young", "player_adult", "player_old", "hero", "heroine", "mentor", "villain",
    /* 1012 */ "king", "queen", "prince", "princess", "blacksmith", "innkeeper", "merchant",
    /* 1019 */ "farmer", "guard_captain", "priest", "witch", "wizard", "hermit", "aldo", "brenna",
    /* 1027 */ "corin", "dalia", "edric", "fenna", "gorm", "hilde", "ivo", "jora", "kasim", "lina",
    /* 1037 */ "marek", "nessa", "orin", "petra", "quill", "rosa", "talia", "ulric", "vera",
    /* 1046 */ "wendel", "yara", "zeno", "chapter", "prologue", "epilogue", "interlude",
    /* 1053 */ "chapter_one", "chapter_two", "chapter_three", "chapter_four", "chapter_five",
    /* 1058 */ "chapter_six", "quest", "quests", "quest_state", "quest_log", "start_quest",
    /* 1064 */ "complete_quest", "fail_quest", "quest_stage", "objective", "objectives", "reward",
    /* 1070 */ "difficulty", "set_difficulty", "throw_coin", "cheer", "arena", "arena_round",
    /* 1076 */ "crowd", "boo", "applause", "announcer", "champion", "challenger", "bet", "wager",
    /* 1084 */ "round_start", "round_end", "victory", "defeat", "easy", "normal", "hard",
    /* 1091 */ "very_hard", "bard", "ranger", "thief", "scout", "healer", "sage",
    // 1098-1121: general tool words
    /* 1098 */ "data", "op_not", "op_ne", "content", "localized", "format", "run_async", "east",
    /* 1106 */ "west", "south", "north", "push", "pop", "unit_vector", "inv", "size", "length",
    /* 1115 */ "append", "insert", "remove", "clear", "copy", "sort", "reverse",
};
// clang-format on

namespace {

// Compile-time guards: a misplaced or repeated entry would silently renumber every later id.
constexpr bool entry_is(std::size_t position, std::string_view text) {
  // Compares string_views by content in a constant expression, so a wrong text at a fixed position
  // fails the static_assert that calls this.
  return static_strings[position] == text;
}

// Checks the whole run of language codes position by position, not just its ends, since a swap
// inside the run would keep both ends correct yet change which language an id selects.
constexpr bool language_codes_in_place() {
  // The order here must match the table's order exactly, because codes[i] is compared with the
  // entry at 638 + i.
  constexpr std::string_view codes[] = {"de", "nl", "sv", "nb", "nn", "da", "fo", "es", "pt",
                                        "bg", "el", "fi", "et", "he", "eo", "tr", "hu", "fr",
                                        "lv", "ga", "ro", "mo", "lt", "ru", "uk", "be", "sr",
                                        "hr", "cs", "sk", "pl", "sl", "ar", "gl"};
  // 671 - 638 + 1 = 34, so adding or dropping a code in this list breaks the build instead of
  // quietly checking fewer positions than the header promises.
  static_assert(sizeof(codes) / sizeof(codes[0]) == 671 - 638 + 1);
  // The bound is the same element count that the static_assert above pins at 34.
  for (std::size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i) {
    // For example, i = 0 checks position 638 against "de", and i = 33 checks position 671 against
    // "gl"; the first mismatch ends the check with false.
    if (!entry_is(638 + i, codes[i])) return false;
  }
  // Reached only when all 34 positions hold their expected codes.
  return true;
}

// 64-bit FNV-1a hash, used only to choose a starting slot in the distinctness check; whether two
// entries are equal is still decided by comparing their texts.
constexpr std::size_t fnv1a(std::string_view text) {
  // The FNV-1a offset basis; each byte is then folded in by XOR followed by multiplication with
  // the FNV prime.
  std::size_t h = 14695981039346656037u;
  // The cast to unsigned char makes bytes of 0x80 and above enter the XOR as 0 to 255 rather than
  // as sign-extended negative values. Because size_t is unsigned, the multiplication wraps instead
  // of overflowing, which constant evaluation accepts.
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  // Equal texts always give equal hashes, so duplicates start probing from the same slot.
  return h;
}

// An open-addressing set of the entries, so the check stays linear and within the
// compiler's evaluation limits.
constexpr bool entries_distinct_and_non_empty() {
  // A power of two well above the entry count, so the set stays sparse.
  constexpr std::size_t slot_count = 4096;
  // With 1122 entries in 4096 slots the set is about 27 percent full, so probe chains stay short
  // and a free slot always exists, which guarantees the while loop below ends.
  static_assert(slot_count > 2 * static_string_count);
  // Storing position + 1 lets entry 0, the empty text, be recorded as 1 so it is not mistaken for
  // a free slot.
  std::size_t slots[slot_count] = {};  // entry position + 1; 0 marks a free slot
  // Entries are inserted in table order, so each one is checked against all earlier entries.
  for (std::size_t i = 0; i < static_string_count; ++i) {
    // Only position 0 may be empty; an empty text anywhere else would also duplicate entry 0, but
    // this test rejects it directly.
    if (i != 0 && static_strings[i].empty()) return false;
    // The home slot. For example, if two entries hash to the same value modulo 4096, the second
    // finds the first here and then moves on.
    std::size_t slot = fnv1a(static_strings[i]) % slot_count;
    // Any earlier entry with the same text hashed to the same home slot and was placed by the same
    // linear walk. That places it on this chain before the first free slot, so stopping at a free
    // slot cannot miss a duplicate.
    while (slots[slot] != 0) {
      // slots[slot] - 1 recovers the table position of the entry already stored; an equal text
      // means two names would share one id.
      if (static_strings[slots[slot] - 1] == static_strings[i]) return false;
      // Linear probing wraps around, so slot 4095 is followed by slot 0.
      slot = (slot + 1) % slot_count;
    }
    // The free slot now records entry i for later entries to probe past or match.
    slots[slot] = i + 1;
  }
  // Every entry was placed without meeting an equal text or a stray empty one.
  return true;
}

// Dividing the array's byte size by one element's size gives its element count, which must equal
// the count the header exports and the pool relies on for the first dynamic id.
static_assert(sizeof(static_strings) / sizeof(static_strings[0]) == static_string_count);
// Spot-checks the single fixed ids listed in the header; the language-code run between them is
// checked in full by the next assertion.
static_assert(entry_is(0, "") && entry_is(9, "it") && entry_is(69, "en") && entry_is(81, "frame") &&
              entry_is(119, "id") && entry_is(672, "f"));
// Fails the build if any language code has moved, since language rules select a language by its
// code's id.
static_assert(language_codes_in_place());
// Fails the build on any repeated or stray empty entry. A repeat would not get its own id when the
// pool interns the table, so every later position would stop matching its id.
static_assert(entries_distinct_and_non_empty());

}  // namespace

}  // namespace tolvane
