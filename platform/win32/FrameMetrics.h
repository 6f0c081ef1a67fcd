// The frame model: sizes of captions and borders as a Windows 10 desktop
// reports them. The window manager draws the real decorations; this model
// keeps window and client rectangles, AdjustWindowRect and GetSystemMetrics
// consistent with each other.
#pragma once

namespace win32impl {

constexpr int kCaptionHeight = 23;
constexpr int kSizeFrame = 4;
constexpr int kPaddedBorder = 4;
constexpr int kFixedFrame = 3;
constexpr int kBorder = 1;
constexpr int kEdge = 2;
constexpr int kMenuHeight = 20;
constexpr int kMinTrackWidth = 136;
constexpr int kMinTrackHeight = 39;

}  // namespace win32impl
