/*
 * Tests the platform services from name parsing up to the calls that reach a device. The first
 * tests cover platform names, locale names, detection from environment variables and command-line
 * overrides. The later ones call Vibrate and OpenLink and read the outcome from captured events,
 * or from a staged device layer put in place of the default one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/platform/EventLog.h"
#include "engine/platform/Platform.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace lk {
namespace {
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(PlatformKindTest, NamesParseBackAndOthersAreRejected) {
  for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::Android, PlatformKind::Ios}) {
    EXPECT_EQ(ParsePlatformKind(PlatformName(kind)), kind);
  }
  EXPECT_EQ(PlatformName(PlatformKind::Ios), "ios");
  // Parsing is exact: another casing or a trailing space is enough to be refused.
  for (const char* bad : {"", "Android", "iOS", "windows", "android "}) {
    EXPECT_EQ(ParsePlatformKind(bad), std::nullopt) << bad;
  }
}

TEST(PlatformLocaleTest, LocaleNamesYieldLanguageAndRegion) {
  struct Case {
    const char* name;
    const char* language;
    const char* region;
  };
  // Both separators are accepted, letter case is normalised, and a script part is skipped, so
  // zh-Hans-CN gives zh and CN. A three-letter language drops the whole name: fil_PH yields no
  // region either.
  for (const Case& c : {Case{"de_DE.UTF-8", "de", "DE"}, Case{"fr_CA", "fr", "CA"}, Case{"it", "it", ""},
                        Case{"EN-us", "en", "US"}, Case{"sr_RS@latin", "sr", "RS"},
                        Case{"zh-Hans-CN", "zh", "CN"}, Case{"C.UTF-8", "", ""}, Case{"C", "", ""},
                        Case{"POSIX", "", ""}, Case{"", "", ""}, Case{"fil_PH", "", ""}}) {
    LocaleCodes codes = ParseLocaleName(c.name);
    EXPECT_EQ(codes.language, c.language) << c.name;
    EXPECT_EQ(codes.region, c.region) << c.name;
  }
}

using test::ScopedEnv;

TEST(PlatformLocaleTest, DetectionReadsTheSystemLocaleAndFallsBackToEnglishUS) {
  ScopedEnv lcAll("LC_ALL"), lcMessages("LC_MESSAGES"), lang("LANG"), language("LANGUAGE");
  // The variables that could outrank or add to LANG are cleared, so the result depends on LANG
  // alone.
  lcAll.Set(nullptr);
  lcMessages.Set(nullptr);
  language.Set(nullptr);

  lang.Set("de_AT.UTF-8");
  PlatformServices austria;
  austria.DetectSystem();
  EXPECT_EQ(austria.systemLanguage, "de");
  EXPECT_EQ(austria.deviceRegion, "AT");
  EXPECT_EQ(austria.platform, PlatformKind::Desktop);

  // This name carries neither code, so the defaults of a fresh PlatformServices show through.
  lang.Set("C.UTF-8");
  PlatformServices plain;
  plain.DetectSystem();
  EXPECT_EQ(plain.systemLanguage, "en");
  EXPECT_EQ(plain.deviceRegion, "US");
}

TEST(PlatformOverridesTest, ValidValuesApplyNormalisedAndBadOnesAreNamed) {
  PlatformServices services;
  // The fields are platform, language, region and offline. Apply returns an error text, and an
  // empty one means the values were taken.
  EXPECT_EQ(services.Apply({"android", "DE", "fr", true}), "");
  EXPECT_EQ(services.platform, PlatformKind::Android);
  EXPECT_EQ(services.systemLanguage, "de");
  EXPECT_EQ(services.deviceRegion, "FR");
  EXPECT_FALSE(services.InternetReachable());

  // A device that reports no region at all must be reachable from the command line too.
  EXPECT_EQ(services.Apply({std::nullopt, std::nullopt, "", false}), "");
  EXPECT_EQ(services.deviceRegion, "");
  EXPECT_EQ(services.platform, PlatformKind::Android);
  // Passing offline as false does not undo the earlier true; the services stay offline.
  EXPECT_FALSE(services.InternetReachable());

  // The first message must quote the refused value, the other two the option it came from. A
  // region needs letters, so U1 fails.
  EXPECT_THAT(services.Apply({"windows", {}, {}, false}), HasSubstr("\"windows\""));
  EXPECT_THAT(services.Apply({{}, "deu", {}, false}), HasSubstr("--language"));
  EXPECT_THAT(services.Apply({{}, {}, "U1", false}), HasSubstr("--region"));
}

TEST(PlatformServicesTest, LinksAreRecordedInOrderAndLogged) {
  EventLogCapture events;
  PlatformServices services;
  services.OpenLink("market://details?id=com.example.lookout");
  services.OpenLink("https://example.com/privacy");
  EXPECT_THAT(services.openedLinks(),
              ElementsAre("market://details?id=com.example.lookout", "https://example.com/privacy"));
  ASSERT_EQ(events.events().size(), 2u);
  // The dump is compared as text, so the order of the keys is part of what is checked.
  EXPECT_EQ(events.events()[1].dump(),
            R"({"service":"device","name":"open_link","url":"https://example.com/privacy"})");
}

TEST(PlatformServicesTest, VibrationReachesTheDeviceOnlyOnPhones) {
  struct Case {
    PlatformKind platform;
    std::vector<std::string> expected;
  };
  const std::string vibrate80 = R"({"service":"device","name":"vibrate","ms":80})";
  for (const Case& c : {Case{PlatformKind::Desktop, {}}, Case{PlatformKind::Android, {vibrate80}},
                        Case{PlatformKind::Ios, {vibrate80}}}) {
    EventLogCapture events;
    PlatformServices services;
    services.platform = c.platform;
    services.Vibrate(80);
    // A zero duration is dropped before it reaches the device: the phone cases expect one event
    // from the two calls.
    services.Vibrate(0);
    std::vector<std::string> written;
    for (const auto& e : events.events()) written.push_back(e.dump());
    EXPECT_EQ(written, c.expected) << PlatformName(c.platform);
  }
}

// A phone build's device layer, staged: what it reports and what it is asked to do.
struct StagedPhone : SystemInfo, Reachability, Vibrator, LinkOpener, DataFolder {
  PlatformKind Platform() const override { return PlatformKind::Ios; }
  // The empty region leaves one half of the locale unanswered, which detection must not mistake
  // for a value.
  LocaleCodes PreferredLocale() const override { return {"ja", ""}; }
  bool InternetReachable() const override { return reachable; }
  void Vibrate(int ms) override { vibrations.push_back(ms); }
  // Refuses each link after noting it, so the test can tell a link that was asked for from one
  // that was opened.
  bool Open(const std::string& url, std::string& error) override {
    opened.push_back(url);
    error = "no browser";
    return false;
  }
  std::string Path() const override { return "/sandbox/Library/Application Support"; }

  bool reachable = false;
  std::vector<int> vibrations;
  std::vector<std::string> opened;
};

TEST(PlatformServicesTest, EveryServiceGoesThroughTheDeviceLayerItIsGiven) {
  auto phone = std::make_shared<StagedPhone>();
  EventLogCapture events;
  PlatformServices services;
  // One object fills all five roles, each slot holding it as a different base. The test keeps its
  // own pointer to change the answers and read what was asked.
  services.device = {phone, phone, phone, phone, phone};

  services.DetectSystem();
  EXPECT_EQ(services.platform, PlatformKind::Ios);
  EXPECT_EQ(services.systemLanguage, "ja");
  EXPECT_EQ(services.deviceRegion, "US");  // none reported: the default stays
  // Reachability is the device's answer at the moment of asking, not what it said at detection.
  EXPECT_FALSE(services.InternetReachable());
  phone->reachable = true;
  EXPECT_TRUE(services.InternetReachable());
  PlatformOverrides offline;
  offline.offline = true;
  services.Apply(offline);
  EXPECT_FALSE(services.InternetReachable()) << "--offline holds whatever the device says";

  services.Vibrate(40);
  // Like zero, a negative duration never gets to the vibrator.
  services.Vibrate(-1);
  EXPECT_THAT(phone->vibrations, ElementsAre(40));

  // The opener is only asked when the frontend allows it; a refusal still records the link.
  services.OpenLink("https://example.com/a");
  // From here on links are passed to the opener. Link a came before the switch, so the phone sees
  // only b, while openedLinks holds both.
  services.useSystemOpener = true;
  services.OpenLink("https://example.com/b");
  EXPECT_THAT(phone->opened, ElementsAre("https://example.com/b"));
  EXPECT_THAT(services.openedLinks(), ElementsAre("https://example.com/a", "https://example.com/b"));
  EXPECT_EQ(events.events().size(), 2u);  // the two links; the staged vibrator logs nothing

  EXPECT_EQ(services.DataFolder(), "/sandbox/Library/Application Support");
}

}  // namespace
}  // namespace lk
