#pragma once
// The shipped game scene with its services, the event log captured, and the local ad
// service set to answer at once unless a test asks otherwise.
#include <string>
#include <vector>

#include "engine/platform/EventLog.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/services/EventCatalogue.h"

namespace lk::test {

class ServiceSceneTest : public GameSceneTest {
 protected:
  static AdsConfig QuickAds() {
    AdsConfig ads;
    ads.delay = 0.0f;
    ads.length = 0.5f;
    return ads;
  }
  // The scene, and two frames: the social service has initialised and an ad of each
  // kind has loaded.
  void Start(AdsConfig ads = QuickAds(), ServiceOptions options = {}) {
    options.ads = ads;
    ResetServices(options);
    LoadGame();
    Frames(2);
  }
  LocalAdMediation& Ads() { return static_cast<LocalAdMediation&>(*Services().ads); }
  void Press(const std::string& path) {
    Button* button = Object(path).GetComponent<Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->Press()) << path << " is not shown";
  }
  // A round played as `role` and ended on the win or lose screen.
  void EndRound(bool survivor, bool won) {
    survivor ? Ui().Survivor() : Ui().Impostor();
    Frames(1);
    won ? Ui().ShowWin() : Ui().ShowLose();
  }
  std::vector<std::string> Seen() const { return Summaries(log.events()); }
  std::vector<EventLine> Named(const std::string& name) const { return CatalogueNamed(name); }
  std::vector<EventLine> CatalogueNamed(const std::string& name) const {
    std::vector<EventLine> out;
    for (const EventLine& e : CatalogueEvents(log.events()))
      if (e["name"] == name) out.push_back(e);
    return out;
  }
  void StoreSessions(int sessions) { Prefs().SetInt("SessionsCount", sessions); }

  EventLogCapture log;
};

}  // namespace lk::test
