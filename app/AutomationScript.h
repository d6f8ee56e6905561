#pragma once
// The automation script as read from its file: one command a line, `#` comments.
//
//   wait S | frames N | press NAME [force] | axis H V | axis off | goto OBJECT RADIUS [while playing]
//   call EXPR [ARG] | set EXPR VALUE | set prefs KEY VALUE | role OBJECT impostor|survivor
//   print EXPR | say TEXT | expect EXPR OP VALUE | screenshot PATH | quit
//
// EXPR is Type.member, Type@Object.member, @Object.member, prefs KEY or count TAG; in
// place of Object, `*` addresses every object and `#TAG` every object with that tag.
// OP is one of == != < <= > >=; TEXT holds {EXPR} parts. docs/SCENES.md has the full
// reference.
#include <string>
#include <vector>

namespace lk::automation {

// What a command reads or writes.
struct Target {
  enum class Kind { Component, Object, Prefs, Count };
  // Which objects a member expression addresses: the one named (or the singleton),
  // every object (`Type@*`), or every object with a tag (`Type@#Tag`).
  enum class Objects { Named, Every, Tagged };
  Kind kind = Kind::Component;
  Objects objects = Objects::Named;
  std::string type;    // component type; empty for @Object
  std::string object;  // object name or path; empty for a singleton
  std::string member;  // field, operation, or position/euler/active
  std::string key;     // preference key, tag of `count` or of `@#Tag`
  std::string text;    // as written, for printing and messages

  bool many() const { return objects != Objects::Named; }
};

enum class Op {
  Wait,
  Frames,
  Press,
  Axis,
  AxisOff,
  Goto,
  Play,
  Call,
  Set,
  SetPrefs,
  Role,
  Print,
  Say,
  Expect,
  Screenshot,
  Quit
};

struct Command {
  int line = 0;
  std::string text;  // the line as written, without its comment

  Op op = Op::Quit;
  Target target;
  std::string name;   // press/goto/role object, screenshot path, play strategy
  std::string value;  // set value, expect right-hand side, call argument, role (as written)
  bool hasValue = false;
  std::string compare;        // expect operator
  double a = 0;               // wait seconds, frame count, axis horizontal, goto radius
  double b = 0;               // axis vertical
  bool whilePlaying = false;  // goto: give up quietly once the player cannot be steered
  bool force = false;         // press: call the button directly instead of tapping it
  // say: the text between the expressions; one more piece than there are expressions.
  std::vector<std::string> pieces;
  std::vector<Target> parts;
};

struct Script {
  std::string origin;  // the path as given, for "script.txt:7: ..." messages
  std::vector<Command> commands;
};

// Reads every line up front so a malformed line is reported before the run starts.
// `error` is "ORIGIN:LINE: what is wrong".
bool ParseScript(const std::string& text, const std::string& origin, Script& out, std::string& error);
bool LoadScript(const std::string& path, Script& out, std::string& error);

// A member expression (no prefs/count); false when malformed.
bool ParseMemberExpression(const std::string& text, Target& out, std::string& why);

}  // namespace lk::automation
