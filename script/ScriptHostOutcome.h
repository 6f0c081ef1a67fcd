// Whether the game goes on after a script error, for work that must not be
// done once an error has cut the script's work short (putting a save in
// place).
//
// A finalizer runs where its object is dropped, and that may be where an
// engine entry is catching its script's error: Duktape frees the failed
// frames' values there, before anybody knows where the error ends. So work
// that a finalizer finds while an entry runs is held, by the innermost entry
// running then, and settled by how that entry ends:
//  - it returns normally (its script caught whatever was thrown inside it):
//    the work is done;
//  - its error goes on into the script that called the native it ran in (an
//    element method, callback or "Quit ()" run inside "Animate"): the work
//    passes to the entry of that script, and is settled as that one ends;
//  - its error reaches the engine, which reports it and goes on (a global
//    handler's): the work is settled as ERROR_REPORTED, with the moment the
//    failed entry began, so that what was made during that entry is dropped
//    and what was made before it is done. The heap's garbage is collected
//    first, so what the error left in reference cycles (a writer held by an
//    inner function of the failed one) is settled with it;
//  - its error reaches the engine and ends the game (the outermost entry
//    fails): everything held is dropped (GAME_ENDED).
// A frame's message pump means that every running entry is going on (Run's
// loop never returns): everything held is done there. What is still held at
// shutdown is done when the scripts ended normally and dropped when an error
// ended them or the heap failed. Once an error has ended the game, that
// stands until the next game's heap is made: finalizers that run during the
// shutdown, and the entries they make, change nothing of it. An error thrown
// inside a finalizer never reaches the engine (the interpreter drops it),
// and neither does a script module's or an imported script's: that one
// reaches the calling script as the native's error, also in a finalizer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

enum class ScriptOutcome {
  GOES_ON,         // the entry returned, or a frame pumped its messages
  ERROR_REPORTED,  // the entry's error was reported and the game goes on
  GAME_ENDED,      // an error ended the game's scripts, or the heap failed
};

// A moment of the scripts' run: a later moment is greater.
uint64_t ScriptHost_Moment();

struct SScriptSettlement {
  ScriptOutcome outcome;
  // For ERROR_REPORTED: the moment the entry whose error was reported began.
  uint64_t failedEntryBegan = 0;

  // True when the error reported is that of the entry during which (or
  // during a call nested in it) the moment came: it began before the moment
  // and was still running.
  bool MadeDuringFailedEntry(uint64_t moment) const {
    return outcome == ScriptOutcome::ERROR_REPORTED && moment > failedEntryBegan;
  }
};

class CScriptHeldWork {
 public:
  virtual ~CScriptHeldWork() = default;
  // Called once; the work is deleted right after.
  virtual void Settle(const SScriptSettlement& settlement) = 0;
};

// Holds the work for the innermost entry running (see above). Work that is
// settled together is settled in the order it was held.
void ScriptHost_HoldUntilSettled(std::unique_ptr<CScriptHeldWork> work);

// A frame pumps its messages: every held work is done.
void ScriptHost_GameGoesOn();

// True once an error that no script caught has ended the outermost entry,
// and after the heap failed, until the next game's heap is made.
bool ScriptHost_EndedOnError();

// The text of the error that ended the game while its heap was being
// destroyed (a "Quit ()" that a finalizer's message pump ran, say): nobody
// above the interpreter's finalizer caught it. Empty when there was none;
// taking it empties it.
std::string ScriptHost_TakeErrorAtShutdown();
