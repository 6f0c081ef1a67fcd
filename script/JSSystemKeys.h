// The key functions of the system module: "ReadKey" (the newest code nobody
// took, 0 for none) and "PostKey" (a code routed as if it had been typed).
// The system module's other functions and its key-code constants register
// beside them.
#pragma once

bool JSSystemKeys_Register();
