// Reading a stream to its end without trusting the size it announces: the
// result holds the bytes the stream actually delivered, and memory grows
// only as they arrive (an archive member whose header claims gigabytes costs
// no more than what it holds).
#pragma once

#include <cstdint>
#include <string>

class CDataBin;

// The bytes from the stream's position to its end, at most `limit` of them.
std::string ReadStreamToEnd(CDataBin* stream, uint32_t limit = 0x7FFFFFFF);
