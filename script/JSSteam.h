// The "Steam_" script functions: achievements, statistics and the game
// language through Steamworks, loaded when a script first calls
// "Steam_Init". Without Steam every function does nothing or answers its
// default.
#pragma once

bool JSSteam_Register();
// Shuts Steam down and forgets every CSteam made.
void JSSteam_Shutdown();
