/*
 * Turns logged JSON lines into things a test can compare. Events come from ReadEventLog or from a
 * capture, CatalogueEvents narrows them, and both Summaries and CatalogueErrors work on that
 * narrowed list, so SDK lines are neither summarised nor faulted. The checker sends social events
 * down a short path of name and number, and product events through a table entry that gives their
 * flush flag and parameter list before rules on particular values apply. Faults are gathered as
 * text, so one call reports them across the whole log. No state is kept between calls.
 */
#pragma once
// The analytics catalogue as data, and a checker that holds an event log to it: every
// product and social event must be one the catalogue knows, with its parameters in the
// catalogue's order and of its types, an advertisement combination that occurs, and the
// flush flag the catalogue gives. Summaries turn a log into one line per event, so a
// test compares a whole run with what it expects, event by event.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace lk::test {

using EventLine = nlohmann::ordered_json;

// A file that can't be opened gives an empty list, the same as an empty log, while a line that
// isn't valid JSON throws from parse. Blank lines are skipped.
inline std::vector<EventLine> ReadEventLog(const std::string& path) {
  std::vector<EventLine> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(EventLine::parse(line));
  return events;
}

// Only the catalogue's events: service lines of the SDKs themselves carry no "name".
inline std::vector<EventLine> CatalogueEvents(const std::vector<EventLine>& log) {
  std::vector<EventLine> out;
  for (const EventLine& e : log) {
    // The empty default makes a line without a service fall through the test below instead of
    // throwing.
    const std::string service = e.value("service", "");
    if ((service == "product" || service == "social") && e.contains("name")) out.push_back(e);
  }
  return out;
}

// "product video_ads_watch rewarded/free_money/clicked", "product level_finish lose",
// "social roundsPlayed 2", "social win".
inline std::string Summary(const EventLine& e) {
  std::string s = e.value("service", "") + " " + e.value("name", "");
  if (e.contains("params")) {
    const auto& p = e["params"];
    // An event with ad_type must also carry placement and result, since operator[] on a constant
    // JSON object requires the key to exist.
    if (p.contains("ad_type"))
      s += " " + p["ad_type"].get<std::string>() + "/" + p["placement"].get<std::string>() + "/" +
           p["result"].get<std::string>();
    // Advertisement events have already shown their result in the slash form; this branch adds it
    // for the others, as in "product level_finish win". An event without a result, such as
    // level_start, stays at its name.
    if (p.contains("result") && !p.contains("ad_type")) s += " " + p["result"].get<std::string>();
  }
  if (e.contains("number")) s += " " + e["number"].dump();
  return s;
}

inline std::vector<std::string> Summaries(const std::vector<EventLine>& log) {
  std::vector<std::string> out;
  for (const EventLine& e : CatalogueEvents(log)) out.push_back(Summary(e));
  return out;
}

// Every way in which the log's catalogue events break the catalogue; empty when none.
inline std::vector<std::string> CatalogueErrors(const std::vector<EventLine>& log) {
  // With integer set the value must be a whole number; without it the value must merely not be
  // one.
  struct Param {
    const char* key;
    bool integer;
  };
  const std::vector<Param> level = {{"level_number", true}, {"level_name", false}, {"level_count", true},
                                    {"level_diff", false},  {"level_loop", true},  {"level_random", true},
                                    {"level_type", false}};
  std::vector<Param> finish = level;
  // The finish event is the start event's seven parameters followed by three more. They go at the
  // end because the order is checked too.
  finish.insert(finish.end(), {{"result", false}, {"time", true}, {"progress", true}});
  const std::vector<Param> ad = {
      {"ad_type", false}, {"placement", false}, {"result", false}, {"connection", true}};
  const std::vector<Param> rate = {{"show_reason", false}, {"rate_result", true}};
  const std::vector<Param> skin = {
      {"skin_type", false}, {"skin_name", false}, {"skin_rarity", false}, {"unlock_type", false}};
  // The params pointer refers to the lists declared above, which must stay alive and unmoved while
  // the table is used.
  struct Product {
    const char* name;
    const std::vector<Param>* params;
    bool flush;
  };
  const std::vector<Product> product = {
      {"level_start", &level, true},  {"level_finish", &finish, true},     {"skin_unlock", &skin, true},
      {"rate_us", &rate, false},      {"video_ads_available", &ad, false}, {"video_ads_started", &ad, false},
      {"video_ads_watch", &ad, false}};
  // Event, ad type, result: every combination that occurs.
  const std::set<std::string> adCombinations = {
      "video_ads_available rewarded success",     "video_ads_available rewarded not_available",
      "video_ads_available interstitial success", "video_ads_available interstitial not_available",
      "video_ads_started rewarded start",         "video_ads_started rewarded cancel",
      "video_ads_started interstitial start",     "video_ads_watch rewarded watched",
      "video_ads_watch rewarded clicked",         "video_ads_watch rewarded canceled",
      "video_ads_watch interstitial watched",     "video_ads_watch interstitial clicked",
      "video_ads_watch banner watched",           "video_ads_watch banner clicked"};
  // Indexed by the kind worked out further down: 0 rewarded, 1 interstitial, 2 banner. The two
  // orders must change together.
  const std::set<std::string> placements[] = {
      {"x3_reward", "random_skin", "free_money", "reward_skin"}, {"win", "lose"}, {"bottom"}};
  // Names are matched letter for letter, so the uneven spellings here have to be the ones the game
  // sends.
  const std::set<std::string> social = {"Roundplayed_total",
                                        "Roundplayed_surivior",
                                        "Roundplayed_impostor",
                                        "Roundplayed_surivior_win",
                                        "Roundplayed_impostor_win",
                                        "Roundplayed_suriviour_loose",
                                        "Roundplayed_impostor_loose",
                                        "win",
                                        "lose",
                                        "roundsPlayed",
                                        "ad_shown_interstitial",
                                        "videoTotal",
                                        "skin_hud_open"};

  std::vector<std::string> errors;
  int index = 0;
  for (const EventLine& e : CatalogueEvents(log)) {
    // Built for every event before any branch can leave the loop, so the index counts catalogue
    // events from 0, not lines of the raw log.
    const std::string where = "event " + std::to_string(index++) + " " + e.dump() + ": ";
    const std::string name = e["name"].get<std::string>();
    if (e["service"] == "social") {
      if (!social.count(name)) errors.push_back(where + "not in the social catalogue");
      // Works both ways: a roundsPlayed without its number is as wrong as a number on any other
      // event.
      if (e.contains("number") != (name == "roundsPlayed"))
        errors.push_back(where + "number only on roundsPlayed");
      // Social events have no parameters or flush flag, so the product rules below don't apply to
      // them.
      continue;
    }
    const Product* entry = nullptr;
    for (const Product& p : product)
      if (name == p.name) entry = &p;
    if (!entry) {
      errors.push_back(where + "not in the product catalogue");
      continue;
    }
    // The default is the opposite of the expected flag, so a missing flag counts as wrong too. For
    // rate_us, which expects false, an absent flag reads as true and is reported.
    if (e.value("flush", !entry->flush) != entry->flush) errors.push_back(where + "wrong flush flag");
    const auto& params = e["params"];
    std::vector<std::string> keys, expected;
    for (auto it = params.begin(); it != params.end(); ++it) keys.push_back(it.key());
    for (const Param& p : *entry->params) expected.push_back(p.key);
    // Comparing the two lists as sequences catches missing, extra and reordered keys at once. The
    // event is then left, because everything below looks parameters up by key and relies on their
    // being there.
    if (keys != expected) {
      errors.push_back(where + "parameters not those of the catalogue, in its order");
      continue;
    }
    for (const Param& p : *entry->params)
      if (params[p.key].is_number_integer() != p.integer)
        errors.push_back(where + p.key + " has the wrong type");
    if (params.contains("ad_type")) {
      // Looked up as one string, for example "video_ads_watch banner clicked", so the set's
      // entries must keep single spaces and this order.
      const std::string adType = params["ad_type"].get<std::string>();
      if (!adCombinations.count(name + " " + adType + " " + params["result"].get<std::string>()))
        errors.push_back(where + "a combination that never occurs");
      // Any type other than the first two lands on the banner placements; an unknown type has by
      // then been reported by the combination check.
      const int kind = adType == "rewarded" ? 0 : adType == "interstitial" ? 1 : 2;
      if (!placements[kind].count(params["placement"].get<std::string>()))
        errors.push_back(where + "placement not one of its ad kind");
    }
    if (name == "level_finish") {
      const bool won = params["result"] == "win";
      if (params["progress"] != (won ? 100 : 0)) errors.push_back(where + "progress is 100 for a win only");
    }
    if (name == "rate_us") {
      // Closing and "later" both give 0, "never" gives 1 and "rate" gives 5.
      const int result = params["rate_result"].get<int>();
      if (result != 0 && result != 1 && result != 5) errors.push_back(where + "rate_result not 0, 1 or 5");
      // An empty reason is accepted because the prompt can also be opened at a round count that
      // gives none.
      const std::string reason = params["show_reason"].get<std::string>();
      if (reason != "session_5" && reason != "session_15" && !reason.empty())
        errors.push_back(where + "show_reason not one the prompt gives");
    }
    if (name == "level_start" || name == "level_finish") {
      // These five values are constant in every level event. The level number and count vary with
      // play, so only their type is checked here.
      if (params["level_name"] != "level" || params["level_diff"] != "easy" || params["level_loop"] != 1 ||
          params["level_random"] != 0 || params["level_type"] != "normal")
        errors.push_back(where + "fixed level values differ");
    }
  }
  return errors;
}

}  // namespace lk::test
