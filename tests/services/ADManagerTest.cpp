/*
 * Runs the advertisement and picture calls against a recording host bridge and checks the host
 * method name and signature each one asks for. The fixture installs the recorder before a test and
 * detaches it afterwards, and one table of calls drives both the run with the methods registered
 * and the run without them. The remaining tests check results: the picture path, the menu offset
 * and the reward state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/host/RecordingHostBridge.h"
#include "game/services/ADManager.h"

namespace {

struct HostCall {
    const char* what;
    std::function<void()> call;
    const char* method;
    const char* signature;
};

const HostCall hostCalls[] = {
    {"banner shown", ADManager::showBaiduBanner, "showBaiduBannerJNI", "()V"},
    {"banner hidden", ADManager::hideBaiduBanner, "hideBaiduBannerJNI", "()V"},
    {"full-screen advertisement", ADManager::showBaiduInterstial, "showBaiduInterstitialAdJNI", "()V"},
    {"rewarded advertisement", ADManager::showRewardInterstial, "showRewardedAdJNI", "()V"},
    {"leave prompt", ADManager::showAlert, "showMessage", "()V"},
    {"save picture", ADManager::savePrintScreen, "savePrintScreen", "()V"},
    {"mail picture", ADManager::sendEmailPrintScreen, "sendEmailPrintScreen", "()V"},
    {"picture path", [] { ADManager::getSDPictures(); }, "getSDPictures", "()Ljava/lang/String;"},
};

class ADManagerTest : public testing::Test {
protected:
    void SetUp() override { ve::HostBridge::setInstance(&host); }
    void TearDown() override {
        // The bridge points at a member of this fixture, so it is cleared here, before the
        // recorder is destroyed.
        ve::HostBridge::setInstance(nullptr);
        ve::Director::getInstance()->reset();
    }
    ve::RecordingHostBridge host;
};

TEST_F(ADManagerTest, EachCallReachesItsHostMethodOnce) {
    for (const auto& c : hostCalls) host.addMethod(c.method, c.signature, "/pictures/room.png");
    for (const auto& c : hostCalls) {
        SCOPED_TRACE(c.what);
        host.clearCalls();
        c.call();
        ASSERT_EQ(host.calls().size(), 1u);
        EXPECT_EQ(host.calls()[0].method, c.method);
        EXPECT_EQ(host.calls()[0].signature, c.signature);
        EXPECT_TRUE(host.calls()[0].found);
    }
}

TEST_F(ADManagerTest, MissingMethodsAreSkipped) {
    for (const auto& c : hostCalls) {
        SCOPED_TRACE(c.what);
        host.clearCalls();
        c.call();
        // A call to an absent method is still recorded, with found false; the assertion also keeps
        // calls()[0] from reading an empty list.
        ASSERT_EQ(host.calls().size(), 1u);
        EXPECT_FALSE(host.calls()[0].found);
    }
    EXPECT_EQ(ADManager::getSDPictures(), std::nullopt);
}

TEST_F(ADManagerTest, PicturePathIsTheHostsAnswer) {
    host.addMethod("getSDPictures", "()Ljava/lang/String;", "/pictures/room.png");
    EXPECT_EQ(ADManager::getSDPictures(), "/pictures/room.png");
}

TEST_F(ADManagerTest, BannerMovesTheMenuDownEvenWithoutAHostBanner) {
    // The offset follows the height at 120 points per 1024 while the width stays 720: 960 * 120 /
    // 1024 = 112.5 and 1280 * 120 / 1024 = 150.
    const struct {
        float height;
        bool hostHasBanner;
        float offset;
    } cases[] = {{1024, true, -120}, {960, true, -112.5f}, {1280, false, -150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ve::Director::getInstance()->setView(ve::View::createWithSize("test", ve::Size(720, c.height)));
        // The recorder lasts through the loop, so the last case has to remove the method the
        // earlier ones registered.
        if (c.hostHasBanner) host.addMethod("showBaiduBannerJNI", "()V");
        else host.removeMethod("showBaiduBannerJNI");
        EXPECT_FLOAT_EQ(ADManager::showBaiduBanner(), c.offset);
    }
}

TEST_F(ADManagerTest, QuietMembersCallNothingAndNoRewardIsReady) {
    ADManager::showCBInterstial();
    ADManager::bannerCallBack();
    ADManager::onEvaluation();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_FALSE(ADManager::getCacheRewardState());
    // The count is static, so rewarded calls made by earlier tests in the process must have left
    // it at 0.
    EXPECT_EQ(ADManager::rewardCount, 0);
}

} // namespace
