// What a script-test game prints for each kind of error a binding throws
// (the error's class and its return code).
#pragma once

#include <string>

inline const std::string kFailed = "ERROR: Error: error (rc -1)";
inline const std::string kRange = "ERROR: RangeError: error (rc -3)";
inline const std::string kDestroyed = "ERROR: ReferenceError: error (rc -4)";
inline const std::string kShape = "ERROR: SyntaxError: error (rc -5)";
inline const std::string kWrongClass = "ERROR: TypeError: error (rc -6)";
