#pragma once
// Every key the game keeps in the preferences store, spelled once. Data written by
// earlier launches depends on these exact texts.
#include <string>

namespace lk::keys {

inline constexpr const char* kCashAmount = "CASH_AMOUNT";
inline constexpr const char* kUnlockedHats = "UNLOCKED_HATS";
inline constexpr const char* kHatIndex = "HAT_INDEX";
inline constexpr const char* kColorIndex = "COLOR_INDEX";
inline constexpr const char* kWeaponIndex = "WEAPON_INDEX";
inline constexpr const char* kPetIndex = "PET_INDEX";
inline constexpr const char* kWinCount = "WIN_COUNT";
inline constexpr const char* kPlayerName = "PLAYER_NAME";
inline constexpr const char* kSessionsCount = "SessionsCount";
inline constexpr const char* kFirstTime = "FIRST_TIME";
inline constexpr const char* kSessionTimer = "SESSION_TIMER";
inline constexpr const char* kVibrateValue = "VIBRATE_VALUE";
inline constexpr const char* kUserAgreedWithGdpr = "UserAgreedWithGDPR";
inline constexpr const char* kAgreedGdpr = "agreed_gdpr";
inline constexpr const char* kRatePressed = "RatePressed";
// A round's earnings not yet in the wallet: written with the round's end, set back to 0 in
// the write that pays them, and paid when the wallet next loads if the game went first.
inline constexpr const char* kPendingEarnings = "PENDING_EARNINGS";
// The music switch: 1 on, 0 off; absent reads on.
inline constexpr const char* kMusicValue = "MUSIC_VALUE";
// Set (to 1) once the player has tapped away that side's teaching card; absent, the card
// shows the next time the side is picked.
inline constexpr const char* kTaughtSurvivor = "TAUGHT_SURVIVOR";
inline constexpr const char* kTaughtImpostor = "TAUGHT_IMPOSTOR";
// The pause panel's reduced-motion switch: 1 on, 0 off; absent reads off.
inline constexpr const char* kReducedMotion = "REDUCED_MOTION";

// Ownership of one shop item: the category prefix followed by the item's index in
// decimal, e.g. "WEAPONS_16". Categories follow CosmeticType: Color 0, Hat 1, Weapon 2, Pet 3.
inline constexpr const char* kOwnershipPrefixes[] = {"COLORS_", "HATS_", "WEAPONS_", "PETS_"};
inline std::string OwnershipKey(int cosmeticType, int index) {
  return std::string(kOwnershipPrefixes[cosmeticType]) + std::to_string(index);
}

}  // namespace lk::keys
