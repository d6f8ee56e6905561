// The cosmetics shop on the shipped game scene, driven through its own buttons.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/progression/Cosmetic.h"
#include "game/progression/SaveKeys.h"
#include "game/progression/ShopManager.h"
#include "game/progression/VisualManager.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

// Plays purchases, previews and closing by pressing the scene's buttons, then checks the stored
// keys, the state of the item entries and the models shown in the holders. Tests that need stored
// values write them before LoadGame, because the scene takes them up as it loads. Select opens the
// panel if needed, picks a tab and taps an item, and Buy then acts on the item tapped last. The
// paths of the panel's own buttons and items start with this prefix.
const std::string kShop = "Canvas/Shop Panel/Backing/";

class ShopTest : public test::GameSceneTest {
 protected:
  // A failed ASSERT_NE returns from this helper alone, so the calling test carries on after it.
  // The frame run after the press gives the scene an update before the caller checks anything.
  void Press(const std::string& path) {
    Button* b = Object(path).GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->Press()) << path << " did not take the tap";
    Frames(1);
  }
  // Opens the shop on a tab ("Colors", "Hats", "Weapons", "Pets") and taps an item.
  void Select(const std::string& tab, const std::string& kind, int index) {
    // The start screen's button is pressed only while the panel is closed, so Select also works
    // with the shop already open.
    if (!Shown("Canvas/Shop Panel")) Press("Canvas/Start Screen/Shop");
    Press(kShop + tab + " Tab");
    Press(Item(kind, index));
  }
  // Item("Hat", 2) gives "Canvas/Shop Panel/Backing/Hats Panel/Hat Item 2": the panel's name is
  // the kind plus an "s".
  static std::string Item(const std::string& kind, int index) {
    return kShop + kind + "s Panel/" + kind + " Item " + std::to_string(index);
  }
  // The shop must have been opened before, since the item buttons do not exist until then and the
  // component pointer is dereferenced unchecked.
  Cosmetic& ItemOf(const std::string& kind, int index) {
    return *Object(Item(kind, index)).GetComponent<Cosmetic>();
  }
  void Buy() { Press(kShop + "Buy"); }
  static ShopManager& Shop() { return *ShopManager::instance.get(); }

  // The children of a holder that show, by index.
  static std::vector<int> ShownItems(Transform* holder) {
    // Indexes come out in ascending order, so a result can be compared directly with a literal
    // such as {16}.
    std::vector<int> out;
    for (size_t i = 0; i < holder->childCount(); ++i)
      if (holder->GetChild(i)->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // Reads the material on the child itself, so the child needs its own Renderer. An alpha of 1 is
  // opaque and anything lower is a see-through preview.
  static float Alpha(Transform* holder, int index) {
    return holder->GetChild(static_cast<size_t>(index))
        ->gameObject()
        .GetComponent<Renderer>()
        ->sharedMaterial()
        ->color.a;
  }
  // Comparing two of these pointers asks whether they are the same material object, not whether
  // two colours look alike.
  std::shared_ptr<Material> BodyMaterial() {
    return Object("Player/Body").GetComponent<SkinnedMeshRenderer>()->sharedMaterial();
  }
  static std::shared_ptr<Material> Colour(int i) {
    return VisualManager::instance->characterMaterials[static_cast<size_t>(i)];
  }
  int FeedbackCopies() {
    int n = 0;
    // Notices already asked to be destroyed are left out, so the count covers those still on their
    // way up.
    for (GameObject* go : world->AllObjects())
      n += go->name() == "Not Enough Money" && !go->destroyRequested();
    return n;
  }
};

TEST_F(ShopTest, FirstLaunchOwnsFourColoursAndTheStartingWeaponAndWearsNothingElse) {
  LoadGame();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Prefs().GetInt(keys::OwnershipKey(0, i)), 1) << i;
  EXPECT_FALSE(Prefs().HasKey(keys::OwnershipKey(0, 4)));
  // The key is spelled out here, so this also fails if the format of stored ownership keys
  // changes.
  EXPECT_EQ(Prefs().GetInt("WEAPONS_16"), 1);
  EXPECT_FALSE(Prefs().HasKey(keys::kWeaponIndex)) << "granting is not equipping";
  EXPECT_EQ(ShownItems(Shop().weaponPlaceholder.get()), std::vector<int>{16});
  EXPECT_TRUE(ShownItems(Shop().hatPlaceholder.get()).empty());
  EXPECT_TRUE(ShownItems(Shop().petsPlaceholder.get()).empty());

  // The item buttons are made when the shop first opens, after the grants: they show so.
  Select("Colors", "Color", 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ItemOf("Color", i).isBought) << i;
  EXPECT_FALSE(ItemOf("Color", 4).isBought);
  EXPECT_TRUE(Shown(Item("Color", 0) + "/Owned"));
  EXPECT_FALSE(Shown(Item("Color", 0) + "/Price"));
  EXPECT_TRUE(Shown(Item("Color", 4) + "/Price"));
  Press(kShop + "Weapons Tab");
  EXPECT_TRUE(ItemOf("Weapon", 16).isBought);
  EXPECT_EQ(ItemOf("Weapon", 16).price, 0);
}

// The wallet holds exactly the price, 250 - 250 = 0, so a check that demanded more than the price
// would fail here.
TEST_F(ShopTest, BuyingAtExactlyThePriceLeavesNothingAndEquipsTheItem) {
  Prefs().SetInt(keys::kCashAmount, 250);
  LoadGame();
  Select("Hats", "Hat", 2);
  // If the scene's price changed, the wallet above would no longer be the exact-price case, so the
  // test stops.
  ASSERT_EQ(ItemOf("Hat", 2).price, 250);
  Buy();
  EXPECT_EQ(Ui().newCashAmount, 0);
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 0);
  EXPECT_EQ(Prefs().GetInt("HATS_2"), 1);
  EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), 2);
  EXPECT_TRUE(ItemOf("Hat", 2).isBought);
  EXPECT_TRUE(Shown(Item("Hat", 2) + "/Owned"));
  EXPECT_EQ(ShownItems(Shop().hatPlaceholder.get()), std::vector<int>{2});
  EXPECT_EQ(Alpha(Shop().hatPlaceholder.get(), 2), 1.0f) << "bought is worn opaque";
  EXPECT_EQ(FeedbackCopies(), 0);

  // Tapping buy again on the owned hat changes nothing, affordable or not.
  Buy();
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 0);
  EXPECT_EQ(FeedbackCopies(), 0) << "an owned item needs no money";
  // With an empty wallet a second charge could be refused for lack of money; with 1000 it would go
  // through and leave 750.
  ASSERT_TRUE(ProfileManager::instance->AddCash(1000));
  Buy();
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 1000);
}

TEST_F(ShopTest, EachUnaffordableTapShowsOneNoticeAndChangesNothing) {
  Prefs().SetInt(keys::kCashAmount, 100);
  LoadGame();
  Select("Pets", "Pet", 1);
  // The notices outlast the few frames between taps, so they add up to 1, 2 and 3 instead of
  // replacing each other.
  for (int tap = 1; tap <= 3; ++tap) {
    Buy();
    EXPECT_EQ(FeedbackCopies(), tap);
  }
  EXPECT_EQ(Prefs().GetInt(keys::kCashAmount), 100);
  // HasKey tells a key that was never written from one written as 0, which GetInt could not.
  EXPECT_FALSE(Prefs().HasKey("PETS_1"));
  EXPECT_FALSE(Prefs().HasKey(keys::kPetIndex));
  EXPECT_FALSE(ItemOf("Pet", 1).isBought);
  // The notice rises, fades and goes by itself.
  Frames(120);
  EXPECT_EQ(FeedbackCopies(), 0);
}

TEST_F(ShopTest, HatsOwnedAreWornAndStoredAndUnownedOnesOnlyPreviewedSeeThrough) {
  Prefs().SetInt("HATS_5", 1);
  LoadGame();
  // Only hat 5 is stored as owned, so hat 7 is a preview: shown, but with no hat index written.
  Select("Hats", "Hat", 7);
  Transform* hats = Shop().hatPlaceholder.get();
  EXPECT_EQ(ShownItems(hats), std::vector<int>{7});
  EXPECT_LT(Alpha(hats, 7), 1.0f);
  EXPECT_FALSE(Prefs().HasKey(keys::kHatIndex));
  EXPECT_TRUE(Shown(Item("Hat", 7) + "/Outline"));

  // Tapping an owned hat is enough to wear and store it; no press on Buy is needed.
  Press(Item("Hat", 5));
  EXPECT_EQ(ShownItems(hats), std::vector<int>{5});
  EXPECT_EQ(Alpha(hats, 5), 1.0f);
  EXPECT_EQ(Prefs().GetInt(keys::kHatIndex), 5);
  EXPECT_TRUE(Shop().hatParticles->isPlaying());
  EXPECT_FALSE(Shown(Item("Hat", 7) + "/Outline")) << "one outline at a time";
  EXPECT_TRUE(Shown(Item("Hat", 5) + "/Outline"));
}

TEST_F(ShopTest, ClosingTakesPreviewsOffRestoresTheStoredColourAndShowsAWeapon) {
  Prefs().SetInt(keys::kColorIndex, 2);
  LoadGame();
  ASSERT_EQ(BodyMaterial(), Colour(2));
  Select("Colors", "Color", 9);
  EXPECT_EQ(BodyMaterial(), Colour(9)) << "an unowned colour is worn while the shop is open";
  // The body wears colour 9 while the store keeps 2, and that stored value is what closing goes
  // back to.
  EXPECT_EQ(Prefs().GetInt(keys::kColorIndex), 2);
  // Previews are left on in the weapon and pet tabs too, so one press on Close has to undo all
  // three kinds.
  Press(kShop + "Weapons Tab");
  Press(Item("Weapon", 3));
  EXPECT_EQ(ShownItems(Shop().weaponPlaceholder.get()), std::vector<int>{3});
  Press(kShop + "Pets Tab");
  Press(Item("Pet", 2));
  Press(kShop + "Close");

  EXPECT_EQ(BodyMaterial(), Colour(2));
  // The caged dummy has a body of its own, which must get the restored colour as well.
  EXPECT_EQ(Object("Player/Cage/Dummy/Dummy Body").GetComponent<SkinnedMeshRenderer>()->sharedMaterial(),
            Colour(2));
  EXPECT_EQ(ShownItems(Shop().weaponPlaceholder.get()), std::vector<int>{16}) << "the previewed weapon went";
  EXPECT_TRUE(ShownItems(Shop().petsPlaceholder.get()).empty());
  EXPECT_FALSE(Shown("Canvas/Shop Panel"));
  EXPECT_TRUE(Shown("Canvas/Start Screen"));
}

TEST_F(ShopTest, OwnedColoursAreStoredAsTheyAreTapped) {
  LoadGame();
  // Colour 3 is among the four granted at first launch, so the tap stores it without a purchase.
  Select("Colors", "Color", 3);
  EXPECT_EQ(Prefs().GetInt(keys::kColorIndex), 3);
  EXPECT_EQ(BodyMaterial(), Colour(3));
  Press(kShop + "Close");
  EXPECT_EQ(BodyMaterial(), Colour(3));
}

TEST_F(ShopTest, StoredItemsOutsideTheirHoldersShowNothing) {
  // The values cover both sides of the range: 42 and 99 lie far above, 17 is one above the
  // starting weapon's index, and -1 lies below zero.
  Prefs().SetInt(keys::kHatIndex, 42);
  Prefs().SetInt(keys::kWeaponIndex, 17);
  Prefs().SetInt(keys::kPetIndex, -1);
  Prefs().SetInt(keys::kColorIndex, 99);
  Prefs().SetString(keys::kUnlockedHats, "3");
  LoadGame();
  EXPECT_TRUE(ShownItems(Shop().hatPlaceholder.get()).empty());
  EXPECT_TRUE(ShownItems(Shop().petsPlaceholder.get()).empty());
  // The template's own starting weapon is what shows; nothing else was put on.
  EXPECT_EQ(ShownItems(Shop().weaponPlaceholder.get()), std::vector<int>{16});
  EXPECT_NE(BodyMaterial(), nullptr);
  // Opening and closing runs the shop's restoring code while the bad indexes are still stored; it
  // has to get through without reading outside a list.
  Press("Canvas/Start Screen/Shop");
  Press(kShop + "Close");
}

TEST_F(ShopTest, TheShopButtonBeatsFromTheSecondSessionOn) {
  // The flag is off for 0 and 1, 2 is the first count that turns it on, and 7 shows that it stays
  // on above that.
  for (int sessions : {0, 1, 2, 7}) {
    SCOPED_TRACE(sessions);
    Prefs().SetInt(keys::kSessionsCount, sessions);
    LoadGame();
    EXPECT_EQ(Object("Canvas/Start Screen/Shop").GetComponent<Animator>()->GetBool("isHeartbeat"),
              sessions > 1);
  }
}

}  // namespace
}  // namespace lk
