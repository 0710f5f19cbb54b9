// The host's settings file: the advertising account texts the game's data record carries for the host.
// They are the maker's account settings, so they live in a file given at start-up, never in the code.
// The file is a JSON object of optional texts: appUrl, bannerId, admobId, chartboostId,
// chartboostSignature, mobileCoreId, uaCode. Anything else in it is refused, so a typo is not lost.
#pragma once
#include <string>

// Reads the file and hands its texts to GameData. False with a reason, changing nothing, when the file
// is missing, is not such an object, or holds an unknown key or a value that is not a text.
bool applyHostSettingsFile(const std::string& path, std::string& error);
bool applyHostSettingsText(const std::string& json, std::string& error);
