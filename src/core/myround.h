#pragma once

// Rounds a value to `digits` decimal places (0 to 4) in double arithmetic: halves go up for
// positive values, negative values are cut toward zero. The quick timer rounds hours with it.
//
// It works on the double's binary value, so a decimal that the double cannot hold exactly may
// round down: My_Round(2, 1.005) is 1.00 because 1.005 × 100 is 100.49999999999999. That is why
// money never passes through it (amounts are exact decimals everywhere else).
//
// digits outside 0 to 4 raise AppError("Range check error").
double My_Round(int digits, double value);
