// The host settings' stand-in rewarded advertisement: the settings file makes it ready for the game, and
// a file with a bad reward value changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/services/ADManager.h"
#include "game/services/GameData.h"
#include "host/desktop/HostSettings.h"

namespace {

// Settings text goes in through applyHostSettingsFile or applyHostSettingsText, and the outcome is
// read back from ADManager and the GameData singleton. Both hold process-wide state, so the
// fixture puts the reward state back before and after a test and the banner id after it. The
// refusal test relies on that starting point: it compares with the reset values, not with values
// saved beforehand.
class HostSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ADManager::setRewardCacheState(false, 0); }
    void TearDown() override {
        ADManager::setRewardCacheState(false, 0);
        GameData::getInstance()->setbannerid("");
    }
};

TEST_F(HostSettingsTest, TheSettingsFileMakesARewardedAdvertisementReady) {
    const std::string path = testing::TempDir() + "velmora-reward-settings.json";
    std::ofstream(path) << R"({"bannerId": "banner-1", "rewardReady": true, "rewardCount": 2})";
    std::string error;
    ASSERT_TRUE(applyHostSettingsFile(path, error)) << error;
    std::remove(path.c_str());
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 2);
    EXPECT_EQ(GameData::getInstance()->getbannerid(), "banner-1");

    // Each key alone changes only its own half.
    ASSERT_TRUE(applyHostSettingsText(R"({"rewardCount": 0})", error)) << error;
    // Readiness and count are independent: the count drops from 2 to 0 here while the ready flag
    // set by the file stays true.
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 0);
    ASSERT_TRUE(applyHostSettingsText(R"({"rewardReady": false})", error)) << error;
    EXPECT_FALSE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 0);
}

// Most rows pair a valid key with a bad one, so a parser that applied keys as it met them would
// leave the good half behind and be caught. 2147483648 is one more than a 32-bit signed int holds,
// so it must be refused, not wrapped to a negative count.
TEST_F(HostSettingsTest, ABadRewardValueIsRefusedAndChangesNothing) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"rewardReady": true, "rewardCount": -1})", "'rewardCount' must be a whole number from 0"},
        {R"({"rewardReady": true, "rewardCount": 1.5})", "'rewardCount' must be a whole number from 0"},
        {R"({"rewardReady": true, "rewardCount": "2"})", "'rewardCount' must be a whole number from 0"},
        {R"({"rewardReady": true, "rewardCount": 2147483648})", "'rewardCount' must be a whole number from 0"},
        {R"({"rewardReady": 1, "bannerId": "new"})", "'rewardReady' must be true or false"},
        {R"({"rewardReady": "true"})", "'rewardReady' must be true or false"},
        {R"({"rewardready": true})", "unknown key 'rewardready'"},
    };
    for (const auto& c : cases) {
        // A new string per row, so a message left by the row before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(applyHostSettingsText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_FALSE(ADManager::getCacheRewardState()) << c.text;
        EXPECT_EQ(ADManager::rewardCount, 0) << c.text;
        EXPECT_EQ(GameData::getInstance()->getbannerid(), "") << c.text;
    }
    // The largest count there is still fits.
    std::string error;
    EXPECT_TRUE(applyHostSettingsText(R"({"rewardCount": 2147483647})", error)) << error;
    EXPECT_EQ(ADManager::rewardCount, 2147483647);
}

} // namespace
