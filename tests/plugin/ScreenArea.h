#pragma once

// Reads pixels off the X server in DISPLAY, as a person would see them there: what every
// window, the plug-in's embedded ones too, has drawn into that part of the screen. Kept
// apart from JUCE, whose names the X headers would clash with.

#include <cstdint>
#include <vector>

// The area's pixels as 0xffRRGGBB, row by row, clipped to the screen (a 24-bit true-colour
// one, as the fixture's); false when there is no server or nothing of the area lies on the
// screen. width and height are the area's size on the way in and the clipped size on the way out.
bool readScreenArea (int x, int y, int& width, int& height, std::vector<std::uint32_t>& pixels);

// A left click at the screen point through the XTest extension, as a person's mouse gives it
// to whatever window lies there; false when there is no server or no extension.
bool clickScreenAt (int x, int y);

// A left-button drag through the XTest extension: pressed at the screen point, moved by dy
// in steps of a few pixels, released there; false when there is no server or no extension.
bool dragScreenAt (int x, int y, int dy);
