#pragma once
// The keys of the event bus (EventManager). Most have no sender; the values are kept
// in order because they are the bus's numbering.
#include <cstdint>

namespace lk {

enum class EventKind : int32_t {
  OPEN_SKINS = 0,
  NOT_ENOUGH_MONEY_TO_BUY_SKIN = 1,
  GET_RANDOM_SKIN = 2,
  GET_FREE_MONEY = 3,
  COUNTDOWN_STARTED = 4,
  AD_AVAILABILITY_CHANGED = 5,
  ON_DIED = 6,
  REWARD_TRIPLED_ON_LOOSE = 7,
  UPDATE_MONEY = 8,
  REWARD_DOUBLED = 9,
  GAME_STARTED = 10,
  ON_BOT_DIED = 11,
  OPEN_DAILY_REWARD = 12,
  CLOSE_SKINS = 13,
  CLOSE_DAILY_REWARD = 14,
  ON_WIN = 15,
  GET_REWARD_SKIN = 16,
};

}  // namespace lk
