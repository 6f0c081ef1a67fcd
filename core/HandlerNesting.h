// A global script handler whose code pumps messages ("Display", "Wait",
// "Idle", "Animate") receives the next event inside itself. The nesting is
// allowed; this tracks how deep each handler runs inside itself, so that
// running into the script heap's limit of nested calls is told once per
// nesting, with the handler's name, instead of once for every event.
#pragma once

#include <map>
#include <string>

class CHandlerNesting {
  struct SState {
    int depth = 0;
    bool limitShown = false;
  };

 public:
  // One running call of a handler, for as long as it lives.
  class Call {
   public:
    Call(CHandlerNesting& nesting, const std::string& name);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // How many calls of the handler are running, this one included.
    int Depth() const;
    // True the first time during this nesting: the limit's error is shown
    // then, and not again until the handler's outermost call has returned.
    bool FirstLimitError();

   private:
    SState& m_State;  // the handler's entry, which the map keeps in place
  };

 private:
  std::map<std::string, SState> m_States;
};
