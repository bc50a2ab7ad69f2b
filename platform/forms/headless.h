// The headless backend: the screen stays in memory and keys come from a queue.
// Tests of the forms runtime and of setup use it like this:
//
//   merida::forms::headless::start(25);          // 80 x 25 screen, headless backend
//   merida::forms::headless::feedKeys({'x', merida::forms::kEnter});
//   merida::forms::headless::onWait([] {          // runs when the queue is empty and
//       EXPECT_EQ(merida::forms::screenText(10, 15, 5), "Hallo");   // a key is wanted;
//       return int{'j'};                          // its result is the next key
//   });
//   ... run the code under test ...
//   merida::forms::Cell c = merida::forms::screenCell(9, 14);   // char + logical attribute
//
// A wait with an empty queue and no onWait handler fails the test process loudly
// (message on stderr, abort) instead of hanging; so does reading more than 10000 keys
// after start() (the code under test ignores the keys it gets and would never end).
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"

namespace merida::forms::headless {

// Fresh screen of rows x 80, empty key queue, headless backend installed.
void start(int rows = 25);
void feedKeys(std::initializer_list<int> keys);
// Feeds a CP437 text as printable keys.
void feedText(std::string_view cp437);
// Called for each key wanted while the queue is empty; null removes it.
void onWait(std::function<int()> handler);
// Called each time the screen is presented (a box that is gone again before the next
// key can be looked at here); null removes it.
void onPresent(std::function<void()> handler);
// Number of keys read so far.
int keysRead();

}  // namespace merida::forms::headless
