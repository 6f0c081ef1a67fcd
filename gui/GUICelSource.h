// One animated picture of a GUI element (a graphic button's state, a check
// box's frame or check mark): a counted view reference, a loop of it, a cel
// setting (a fixed cel, or negative to animate) and the cel drawn now.
// Every loop and cel index is checked against the view before it is read.
#pragma once

#include <cstdint>

class CScreen;
class CView;
struct SCel;
struct SLoop;

struct SGUICelSource {
  SGUICelSource() = default;
  ~SGUICelSource();
  SGUICelSource(const SGUICelSource&) = delete;
  SGUICelSource& operator=(const SGUICelSource&) = delete;

  // Takes a reference on the new view before dropping the old one, so the
  // view it already has is never deleted on the way. Loop and cels stay.
  void SetView(CView* newView);
  // Stores the loop when the view has it, else 0 (never an index outside).
  void SelectLoop(int newLoop);
  // The loop when the view has it; null otherwise.
  const SLoop* GetLoop() const;
  // The current cel when the view's loop has it; null otherwise.
  const SCel* GetCurrentCel() const;
  int GetLoopCount() const;
  // Cels of the loop; 0 without a view or with a loop outside it.
  int GetCelCount() const;
  const char* GetViewName() const;
  // An animating source with a valid loop shows its next cel, back to 0 at
  // the loop's end.
  void Advance();
  // The current cel stretched over the inclusive rectangle, with the view's
  // blend mode (its filter flag is not used: the filtering is left as it
  // is); nothing when there is no such cel.
  void Draw(CScreen* screen, int x1, int y1, int x2, int y2, uint32_t colour) const;

  CView* view = nullptr;  // one counted reference
  int32_t loop = 0;
  int32_t celSetting = 0;
  int32_t currentCel = 0;
};
