// The sample page and the sample drawing of the CAD stand-in (MR40.EXE): plain
// procedures of the page size and the plotter step, so a test can make the same page
// and the same commands and compare them with what reached the printer or the file.
#pragma once

#include <string>
#include <vector>

#include "tools/pbm.h"

namespace merida::mr40 {

// The sample page at the printer's size: a frame, the two diagonals, two circles
// about the middle and a chequered field in the top left corner. `dotHeight` is the CX of
// the printer's dot density (function 4): a dot row is dotHeight / 1000 times as high as a
// dot column is wide (1000 on square dots, 1667 on the 9-pin printers), so the circles
// and the squares of the field come out round and square on paper.
tools::Bitmap samplePage(int width, int height, int dotHeight = 1000);

// The plotter commands of the sample drawing after 'i' and before 'h', in plotter
// steps of `step` hundred-thousandths of a millimetre (the CX of 'z'): a frame of
// 180 x 120 mm, lines, a circle, arcs, text, four pens and four line types.
std::vector<std::string> sampleDrawing(int step);

}  // namespace merida::mr40
