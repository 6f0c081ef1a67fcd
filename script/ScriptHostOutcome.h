// Whether the game goes on after a script error, for work that must not be
// done once an error has ended the game's scripts (putting a save in place).
//
// A finalizer runs where its object is dropped, and that may be where an
// engine entry is catching its script's error: Duktape frees the failed
// frames' values there, before anybody knows whether the error ends the game.
// So work that a finalizer finds while an entry runs is held. It is done once
// the game is seen to go on: an entry returns (also one whose error the
// engine reports and survives, as a global handler's), or a frame pumps its
// messages. It is dropped when an error that no script caught ends the
// outermost entry, or the heap fails. Whatever is still held at shutdown is
// settled by how the scripts ended.
#pragma once

#include <memory>

class CScriptHeldWork {
 public:
  virtual ~CScriptHeldWork() = default;
  // Called once; the work is deleted right after.
  virtual void Settle(bool gameGoesOn) = 0;
};

// Holds the work until the game's outcome is known (see above). Work that
// is settled together is settled in the order it was held.
void ScriptHost_HoldUntilSettled(std::unique_ptr<CScriptHeldWork> work);

// The game goes on: every held work is done.
void ScriptHost_GameGoesOn();

// True once an error that no script caught has ended the outermost entry
// (until an outermost entry succeeds again), and after the heap failed.
bool ScriptHost_EndedOnError();
