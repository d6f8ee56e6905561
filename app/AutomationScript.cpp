/*
 * Turns script text into a list of commands, one for each line that holds more than blanks and a
 * comment, and checks the syntax of every line before anything runs. ParseScript strips the
 * comment, splits the line into words and lets the first word choose how the rest is read. Words
 * decide the structure, while free text such as values is cut from the line itself, because
 * splitting loses runs of blanks. Expressions pass through one pair of parsers, whichever command
 * holds them. The first bad line ends the parse with its origin and line number in the error.
 */
#include "app/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Compat.h"
#include "engine/core/PlainFile.h"
#include "engine/scene/JsonFile.h"

namespace lk::automation {
namespace {

std::string Trim(std::string_view s) {
  // Every blank the word splitting below skips, so a line of blanks is an empty line.
  size_t a = s.find_first_not_of(" \t\r\n\v\f");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n\v\f");
  return std::string(s.substr(a, b - a + 1));
}

// A '#' starts a comment at the start of a line or after a blank, outside double quotes.
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // The test for a preceding blank lets a tag expression through: in `print AI@#Bot.hp # note`
    // the first '#' follows '@' and stays, the second follows a blank and cuts the line there. An
    // unclosed quote keeps the rest of the line, '#' included.
    if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Joins words from `from` up to but not including `to`, with one blank between them however many
// the line had; an empty range gives an empty string.
std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
  return out;
}

// The line after its first `count` words, as written: a quoted value keeps its runs
// of blanks ("发电机启动:      1/4").
std::string Tail(const std::string& line, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count; ++n) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  // When the line has no more than `count` words, i stops at line.size(), where substr is still
  // valid and gives an empty result.
  return Trim(std::string_view(line).substr(i));
}

bool Number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = lk::FromChars(s.data(), end, out);
  // The whole word has to be used up, so "5s" is refused, and so are infinities and NaN, which
  // would slip through later range checks.
  return ec == std::errc() && p == end && std::isfinite(out);
}

// The member expression runs up to the first word that holds the member's dot:
// object names may have blanks ("@Main Camera.position"), values come after it.
bool SplitExpression(const std::vector<std::string>& w, size_t from, size_t& end) {
  for (size_t i = from; i < w.size(); ++i) {
    std::string_view word = w[i];
    size_t at = word.find('@');
    // Only what follows '@' in the same word is searched. In `@Main Camera.position 1.5` the word
    // "@Main" has no dot, "Camera.position" has one, so the expression ends there and 1.5 is left
    // as the value.
    std::string_view afterAt = at == std::string_view::npos ? word : word.substr(at + 1);
    if (afterAt.find('.') != std::string_view::npos) {
      end = i + 1;
      return true;
    }
  }
  return false;
}

bool IsCompare(const std::string& s) {
  return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// An expression starting at word `from`: prefs KEY, count TAG (when `allowSpecial`) or a
// member expression; `end` is one past its last word. The tag takes every remaining
// word when `tagToEnd`, so tags with blanks can be read where nothing follows them.
bool ParseExpressionWords(const std::vector<std::string>& w, size_t from, bool allowSpecial, bool tagToEnd,
                          size_t& end, Target& out, std::string& why) {
  // w[from] is read without a check, so callers must make sure that word exists.
  if (allowSpecial && (w[from] == "prefs" || w[from] == "count")) {
    if (from + 1 >= w.size())
      return why = "missing the " + std::string(w[from] == "prefs" ? "key" : "tag"), false;
    out = Target{};
    out.kind = w[from] == "prefs" ? Target::Kind::Prefs : Target::Kind::Count;
    // A prefs key is one word. A tag is too, unless tagToEnd is set: `print count Dead Body` reads
    // the tag "Dead Body", while `expect count Dead Body == 2` stops after "Dead" and the caller
    // then rejects the leftover word.
    end = out.kind == Target::Kind::Count && tagToEnd ? w.size() : from + 2;
    out.key = Join(w, from + 1, end);
    out.text = w[from] + " " + out.key;
    return true;
  }
  if (!SplitExpression(w, from, end))
    return why = "expected Type.member, Type@Object.member or @Object.member", false;
  return ParseMemberExpression(Join(w, from, end), out, why);
}

// Splits the text of `say` into the pieces around its {EXPR} parts. A '}' outside an
// expression is text; a '{' inside one is a missing '}'.
bool ParseSayText(const std::string& text, Command& c, std::string& why) {
  // There is one more piece than there are parts, so the text can be rebuilt as piece, part, piece
  // and so on: `a {prefs K} b` gives the pieces "a " and " b" around one part. Each part therefore
  // opens a new piece, even an empty one.
  c.pieces.assign(1, "");
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string::npos) {
      c.pieces.back() += text.substr(i);
      break;
    }
    c.pieces.back() += text.substr(i, open - i);
    size_t close = text.find_first_of("{}", open + 1);
    if (close == std::string::npos || text[close] == '{')
      return why = "unclosed '{' in \"" + text.substr(open) + "\"", false;
    std::string inner = Trim(std::string_view(text).substr(open + 1, close - open - 1));
    if (inner.empty()) return why = "nothing between '{' and '}'", false;
    std::vector<std::string> w = Words(inner);
    Target target;
    size_t end = 0;
    if (!ParseExpressionWords(w, 0, true, true, end, target, why))
      return why = "{" + inner + "}: " + why, false;
    if (end != w.size()) return why = "{" + inner + "}: unexpected text after the expression", false;
    if (target.many())
      return why = "{" + inner + "}: say writes one value for each {...}; print writes one line an object",
             false;
    // The parser saw the words joined by single blanks; this puts back the expression as it was
    // written.
    if (target.kind == Target::Kind::Component || target.kind == Target::Kind::Object) target.text = inner;
    c.parts.push_back(std::move(target));
    c.pieces.emplace_back();
    i = close + 1;
  }
  return true;
}

}  // namespace

bool ParseMemberExpression(const std::string& text, Target& out, std::string& why) {
  out = Target{};
  out.text = text;
  // The last dot splits off the member, so a dot inside an object name is kept: "@a.b.position" is
  // the member "position" of the object "a.b".
  size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot + 1 == text.size()) {
    why = "expected Type.member, Type@Object.member or @Object.member";
    return false;
  }
  out.member = text.substr(dot + 1);
  std::string head = text.substr(0, dot);
  size_t at = head.find('@');
  if (at == std::string::npos) {
    out.kind = Target::Kind::Component;
    out.type = head;
  } else {
    out.type = head.substr(0, at);
    out.object = head.substr(at + 1);
    out.kind = out.type.empty() ? Target::Kind::Object : Target::Kind::Component;
    if (out.object.empty()) {
      why = "no object name after '@'";
      return false;
    }
    // For both forms that address several objects the object name is cleared and `objects` tells
    // them apart. "AI@#Bot.hp" ends with type "AI", key "Bot" and an empty object, so a name that
    // starts with '#' is read as a tag.
    if (out.object == "*") {
      out.objects = Target::Objects::Every;
      out.object.clear();
    } else if (out.object[0] == '#') {
      out.objects = Target::Objects::Tagged;
      out.key = out.object.substr(1);
      out.object.clear();
      if (out.key.empty()) {
        why = "no tag after '@#'";
        return false;
      }
    }
  }
  // Reached by text such as ".position", which has neither a type nor an '@'.
  if (out.kind == Target::Kind::Component && out.type.empty()) {
    why = "no component type before '.'";
    return false;
  }
  // This also catches stray words before an expression: "foo AI.hp" arrives here with the type
  // "foo AI".
  if (out.type.find_first_of(" \t") != std::string::npos ||
      out.member.find_first_of(" \t") != std::string::npos) {
    why = "blanks are only allowed in object names";
    return false;
  }
  return true;
}

// On failure `out` keeps the commands of the lines before the bad one, so it should be used only
// after a true result. Text without commands is valid and gives an empty list.
bool ParseScript(const std::string& text, const std::string& origin, Script& out, std::string& error) {
  out.origin = origin;
  out.commands.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number matches the one an editor shows.
    ++lineNo;
    std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    // Returns false so that a branch can report and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = origin + ":" + std::to_string(lineNo) + ": " + why + " (in \"" + line + "\")";
      return false;
    };
    std::vector<std::string> w = Words(line);
    // There is always a first word here, since Trim removes the same blanks that Words skips.
    const std::string& verb = w[0];
    Command c;
    c.line = lineNo;
    c.text = line;
    // Everything after the verb, as written.
    std::string rest = Trim(std::string_view(line).substr(verb.size()));

    // c.op must be set before this is called, because it decides how far a tag reaches. The words
    // come from w as it is at the time of the call, which expect relies on.
    auto parseTarget = [&](size_t from, size_t& end, bool allowSpecial) -> bool {
      if (from >= w.size()) return fail("missing what to " + verb);
      std::string why;
      // A tag may have blanks when nothing follows it.
      if (!ParseExpressionWords(w, from, allowSpecial, c.op == Op::Print, end, c.target, why))
        return fail(why);
      return true;
    };

    size_t end = 0;
    if (verb == "wait" || verb == "frames") {
      c.op = verb == "wait" ? Op::Wait : Op::Frames;
      if (w.size() != 2 || !Number(w[1], c.a) || c.a < 0)
        return fail(verb == "wait" ? "expected: wait SECONDS" : "expected: frames COUNT");
      if (c.op == Op::Frames && c.a != std::floor(c.a)) return fail("frames takes a whole number");
    } else if (verb == "press") {
      c.op = Op::Press;
      if (rest.empty()) return fail("expected: press BUTTON_OBJECT_NAME [force]");
      // Three words are needed for the flag, so `press force` presses an object named "force",
      // while `press Start Game force` presses "Start Game" with the flag set.
      c.force = w.size() >= 3 && w.back() == "force";
      c.name = c.force ? Join(w, 1, w.size() - 1) : rest;
    } else if (verb == "axis") {
      if (w.size() == 2 && (w[1] == "off" || w[1] == "release")) {
        c.op = Op::AxisOff;
      } else {
        c.op = Op::Axis;
        if (w.size() != 3 || !Number(w[1], c.a) || !Number(w[2], c.b))
          return fail("expected: axis H V (or axis off)");
        if (std::fabs(c.a) > 1 || std::fabs(c.b) > 1) return fail("axis values go from -1 to 1");
      }
    } else if (verb == "goto") {
      c.op = Op::Goto;
      c.whilePlaying = w.size() >= 5 && w[w.size() - 2] == "while" && w.back() == "playing";
      // The radius is found from the end because the name may have blanks: `goto Main Door 1.5
      // while playing` has 6 words, so the radius is word 3 and the name is words 1 and 2.
      size_t radiusAt = w.size() - (c.whilePlaying ? 3 : 1);
      if (w.size() < 3 || !Number(w[radiusAt], c.a) || c.a < 0)
        return fail("expected: goto OBJECT RADIUS [while playing]");
      c.name = Join(w, 1, radiusAt);
    } else if (verb == "play") {
      c.op = Op::Play;
      if (w.size() != 2 || (w[1] != "survivor" && w[1] != "impostor" && w[1] != "idle"))
        return fail("expected: play survivor|impostor|idle");
      c.name = w[1];
    } else if (verb == "call") {
      c.op = Op::Call;
      if (!parseTarget(1, end, false)) return false;
      if (c.target.kind == Target::Kind::Object) return fail("call needs a component type: Type.Operation");
      c.hasValue = end < w.size();
      c.value = Tail(line, end);
    } else if (verb == "set") {
      // Handled apart because parseTarget is called below without the special forms. The key is
      // one word, and the value is everything after the third word.
      if (w.size() >= 2 && w[1] == "prefs") {
        c.op = Op::SetPrefs;
        if (w.size() < 4) return fail("expected: set prefs KEY VALUE");
        c.target.kind = Target::Kind::Prefs;
        c.target.key = w[2];
        c.target.text = "prefs " + w[2];
        c.value = Tail(line, 3);
      } else {
        c.op = Op::Set;
        if (!parseTarget(1, end, false)) return false;
        if (end >= w.size()) return fail("expected: set EXPRESSION VALUE");
        c.value = Tail(line, end);
      }
      c.hasValue = true;
    } else if (verb == "role") {
      c.op = Op::Role;
      if (w.size() < 3 || (w.back() != "impostor" && w.back() != "survivor"))
        return fail("expected: role OBJECT impostor|survivor");
      // The side is the last word, so `role AI 3 impostor` names the object "AI 3".
      c.name = Join(w, 1, w.size() - 1);
      c.value = w.back();
    } else if (verb == "print") {
      c.op = Op::Print;
      if (!parseTarget(1, end, true)) return false;
      if (end != w.size()) return fail("unexpected text after the expression");
      // Printed under the name as written.
      if (c.target.kind == Target::Kind::Component || c.target.kind == Target::Kind::Object)
        c.target.text = rest;
    } else if (verb == "say") {
      c.op = Op::Say;
      std::string why;
      if (!ParseSayText(Tail(line, 1), c, why)) return fail(why);
    } else if (verb == "expect") {
      c.op = Op::Expect;
      // The operator must stand as a word of its own. The first one found splits the line, so
      // later ones belong to the value.
      size_t opAt = 1;
      while (opAt < w.size() && !IsCompare(w[opAt])) ++opAt;
      if (opAt >= w.size() || opAt == 1)
        return fail("expected: expect EXPRESSION OP VALUE, OP one of == != < <= > >=");
      // The parser is shown only the words before the operator. Otherwise `expect AI == 1.5` would
      // find its dot in the value and take the whole line as an expression. The full list is put
      // back before w[opAt] is used again.
      std::vector<std::string> lhs(w.begin(), w.begin() + static_cast<long>(opAt));
      std::vector<std::string> saved = w;
      w = lhs;
      bool ok = parseTarget(1, end, true);
      w = saved;
      if (!ok) return false;
      if (end != opAt) return fail("unexpected text before " + w[opAt]);
      c.compare = w[opAt];
      if (opAt + 1 >= w.size()) return fail("missing the value after " + c.compare);
      c.value = Tail(line, opAt + 1);
      c.hasValue = true;
    } else if (verb == "screenshot") {
      c.op = Op::Screenshot;
      if (rest.empty()) return fail("expected: screenshot PATH");
      c.name = rest;
    } else if (verb == "quit") {
      c.op = Op::Quit;
      if (w.size() != 1) return fail("quit takes nothing after it");
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
    // Values are read as JSON when the command runs; a deep one is refused here, with its line.
    for (const std::string* value : {&c.value, &c.compare})
      if (JsonDepthExceeded(*value, kMaxJsonDepth) != std::string::npos)
        return fail("the value is nested more than " + std::to_string(kMaxJsonDepth) + " lists deep");
    out.commands.push_back(std::move(c));
  }
  return true;
}

// The path doubles as the origin, so parse errors start with it. When reading fails, nothing is
// parsed and `out` is left as it was.
bool LoadScript(const std::string& path, Script& out, std::string& error) {
  std::string text;
  return ReadPlainFile(path, text, error) && ParseScript(text, path, out, error);
}

}  // namespace lk::automation
