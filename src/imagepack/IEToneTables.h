#pragma once
// The tone tables of the one-click corrections: the value stretch between a
// black and a white value, gamma, negative, and the two white balances found
// in a histogram. Each is a set of three 256-entry tables, applied with
// IEApplyChannelTables or, over a selection, with the tone-table applier.
#include "imagepack/IEColorOps.h"

// The value stretch with black value B and white value W: a value v <= B
// becomes 0, v >= W 255, in between Floor((v - B) / (W - B) x 255 + 0.5).
// W <= B leaves every value as it is.
TIEChannelTables IEStretchTables(int black, int white);
// Gamma: 255 x (v / 255)^(1 / gamma), rounded; above 1 lightens, below 1
// darkens. Only the channels asked for change.
TIEChannelTables IEGammaTables(double gamma, bool red = true, bool green = true, bool blue = true);
// 255 - v in every channel.
TIEChannelTables IENegativeTables();
// Grey world: each channel scaled so that its mean becomes the mean of the
// three channel means (the picture's average colour turns grey), rounded and
// held to 0..255. An empty histogram or a channel of mean 0 stays as it is.
TIEChannelTables IEGrayWorldTables(const TIEHistogram& h);
// Automatic white: each channel scaled so that its white value becomes 255,
// the white value being the smallest value that no more than 0.5 % of the
// pixels lie above (stray highlights do not set it). Rounded, held to 0..255.
TIEChannelTables IEAutoWhiteTables(const TIEHistogram& h);
// Gain and offset: one gain and one offset for all three channels that
// stretch the spread of the picture's values (over R, G and B together:
// mean mu, standard deviation sigma) from mu - 2 sigma .. mu + 2 sigma
// (held to 0..255) to 0..255: Round((v - lo) x 255 / (hi - lo)), held to
// 0..255. A spread narrower than one level leaves every value as it is.
TIEChannelTables IEGainOffsetTables(const TIEHistogram& h);
