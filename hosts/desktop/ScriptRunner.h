#pragma once
// The automation script: one command per line, "#" starts a comment, coordinates in
// design points with the origin at the bottom left.
//
//   frames N          run N frames
//   wait SECONDS      run the frames that make up that much game time
//   down X Y          finger down, then one frame
//   move X Y          finger moves, then one frame
//   up                finger lifts where it is, then one frame
//   tap X Y           down, a frame, up, a frame
//   back              the back key pressed and released, then one frame
//   screenshot FILE   the current frame as a PNG (nothing advances)
//   close             the window's close button, then one frame (the game ends)
//   dump FILE         the state dump ("-": standard output)
//   expect PATH OP VALUE   PATH dotted into the dump (array items by index, "length"
//                     of an array), OP one of == != < <= > >=, VALUE a number, a word
//                     or "a quoted text"
//
// The whole script is checked before anything runs. A runner given one script after another
// (the browser's hook) carries a finger held at the end of one into the next.
#include <string>
#include <vector>

#include "engine/core/Types.h"

class FrameDriver;
class StateDump;

class ScriptRunner {
 public:
  // False with "FILE line N: what is wrong" (or why the file cannot be read) in `error`.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, const std::string& name, std::string& error);

  // Runs every command. Returns the number of failures (failed expects, dumps that could
  // not be written), each reported on standard error. Stops early if the game ends.
  int run(FrameDriver& driver, const StateDump& dump);

  bool empty() const { return commands_.empty(); }

 private:
  enum class Op { Frames, Wait, Down, Move, Up, Tap, Back, Dump, Expect, Screenshot, Close };
  struct Command {
    Op op;
    int line;
    long long count = 0;  // Frames
    double seconds = 0;   // Wait
    reef::Vec2 point;     // Down, Move, Tap
    std::string path;     // Dump, Screenshot: the file; Expect: the dotted path
    std::string compare;  // Expect
    std::string value;    // Expect
  };
  bool parseLine(const std::vector<std::string>& words, int line, bool& fingerDown, Command& out,
                 std::string& error) const;
  bool expect(const Command& command, const std::string& json, std::string& saw) const;

  std::string name_;
  std::vector<Command> commands_;
  bool held_ = false;       // a finger is down when the next script starts
  bool heldAfter_ = false;  // ... and when the parsed one ends
  reef::Vec2 finger_;
};
