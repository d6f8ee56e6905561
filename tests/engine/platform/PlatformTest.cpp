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
  lcAll.Set(nullptr);
  lcMessages.Set(nullptr);
  language.Set(nullptr);

  lang.Set("de_AT.UTF-8");
  PlatformServices austria;
  austria.DetectSystem();
  EXPECT_EQ(austria.systemLanguage, "de");
  EXPECT_EQ(austria.deviceRegion, "AT");
  EXPECT_EQ(austria.platform, PlatformKind::Desktop);

  lang.Set("C.UTF-8");
  PlatformServices plain;
  plain.DetectSystem();
  EXPECT_EQ(plain.systemLanguage, "en");
  EXPECT_EQ(plain.deviceRegion, "US");
}

TEST(PlatformOverridesTest, ValidValuesApplyNormalisedAndBadOnesAreNamed) {
  PlatformServices services;
  EXPECT_EQ(services.Apply({"android", "DE", "fr", true}), "");
  EXPECT_EQ(services.platform, PlatformKind::Android);
  EXPECT_EQ(services.systemLanguage, "de");
  EXPECT_EQ(services.deviceRegion, "FR");
  EXPECT_FALSE(services.internetReachable);

  // A device that reports no region at all must be reachable from the command line too.
  EXPECT_EQ(services.Apply({std::nullopt, std::nullopt, "", false}), "");
  EXPECT_EQ(services.deviceRegion, "");
  EXPECT_EQ(services.platform, PlatformKind::Android);
  EXPECT_FALSE(services.internetReachable);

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
    services.Vibrate(0);
    std::vector<std::string> written;
    for (const auto& e : events.events()) written.push_back(e.dump());
    EXPECT_EQ(written, c.expected) << PlatformName(c.platform);
  }
}

}  // namespace
}  // namespace lk
