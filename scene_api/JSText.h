// Text drawing for scripts, in immediate style: "DrawTextAt" shows a text at
// a point in the current text font, colour, effect, background and
// priority, and "ClearText" takes away everything drawn since the clear
// before. Behind it lies a pool of top-level, noncorporeal text labels that
// is reused from clear to clear; a label is made only when more texts are
// drawn between two clears than the pool holds. The module also measures
// texts in bitmap fonts ("MeasureText", "MeasuredText", "FontHeight") and
// defines "FROM_START" and "FROM_END".
#pragma once

bool JSText_Register();

// Destroys the pool's labels and drops the text font: before the heap goes,
// and again after it, for the texts and font of the finalizers that ran
// meanwhile (before the game's resources go).
void JSText_Shutdown();
