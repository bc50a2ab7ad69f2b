// setup's screen: the forms runtime's texts in setup's words (German, the console ones
// naming the program), the answer letters of its questions, and its colour table.
#pragma once

namespace merida::setup {

// The letters that answer yes and no, in yes/no fields and the runtime's questions.
constexpr char kJa = 'j';
constexpr char kNein = 'n';

// Sets the runtime's texts and setup's colours (start-up step 1; the tests that run
// setup's forms without the start-up do the same).
void bildschirmEinrichten();

}  // namespace merida::setup
