// Layer "ball": the ball as a moving body, and how every kind of ball is drawn.
//
// Physics and presentation are separate: Update never draws, Draw never changes state.
#pragma once
