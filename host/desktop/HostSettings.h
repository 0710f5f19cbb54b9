// The host's settings file: the advertising account texts the game's data record carries for the host,
// and the state of the stand-in rewarded advertisement. The texts are the maker's account settings, so
// they live in a file given at start-up, never in the code.
// The file is a JSON object, every key optional: the texts appUrl, bannerId, admobId, chartboostId,
// chartboostSignature, mobileCoreId, uaCode; rewardReady (true or false: a rewarded advertisement is
// ready, so the reward locks show) and rewardCount (a whole number from 0: 1 or less, one advertisement
// frees every locked item; more, only the one tapped). Anything else is refused, so a typo is not lost.
#pragma once
#include <string>

// Reads the file and hands its texts to GameData and its reward state to ADManager. False with a reason,
// changing nothing, when the file is missing, is not such an object, or holds an unknown key or a value
// of the wrong kind.
bool applyHostSettingsFile(const std::string& path, std::string& error);
bool applyHostSettingsText(const std::string& json, std::string& error);
