// The game module: the frame loop (animate, display, wait), the window
// (title, full screen), the backdrop (picture or colour, size, offset,
// coordinate conversion, mask queries), messages, random numbers, the
// command line and the constants of priorities, directions and alignment.
#pragma once

bool JSGame_Register();

// What "GetParams" answers for a command line: the text after the first blank
// (space or tab) outside double quotes, the one that ends the program name;
// further blanks stay. Empty when there is no such blank.
const char* JSGame_CommandLineTail(const char* commandLine);
