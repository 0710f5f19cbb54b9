/*
 * Pins down the state of the game's shared data record: what it holds on first use, which choices
 * each reset clears, and where its accessors sit in the virtual table. The record is a singleton
 * that keeps its values from one test to the next, so the launch state is checked in a separate
 * process, and the reset test sets its own values before it looks at any.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "VirtualSlot.h"
#include "game/services/GameData.h"

namespace {

// Exits 0 only when the record is in its launch state; the message says which part is not.
void checkFirstCallAndExit() {
    GameData* data = GameData::getInstance();
    const std::vector<bool> fifty(50, false);
    const char* failure = nullptr;
    // The chain stops at the first part that differs, so one run reports one failure even if
    // several parts are wrong.
    if (data->getHairIndex() || data->getHatIndex() || data->getNecklaceIndex() || data->getEarringIndex() ||
        data->getDressIndex() || data->getZhuangshiIndex())
        failure = "an index is not 0";
    else if (data->gethuazhuangADVector() != fifty || data->hairADVector != fifty || data->dressADVector != fifty ||
             data->zhuangshiADVector != fifty || data->wangguanADVector != fifty)
        failure = "a flag list is not 50 x false";
    else if (!data->rewardLockVector.empty() || !data->rewardNodeVector.empty() || !data->listLockVector.empty() ||
             !data->listIconVector.empty())
        failure = "a node list is not empty";
    else if (data->getMakeUpRender() != nullptr)
        failure = "a make-up texture is set";
    else if (data->getappname() != "Velmora Tales" || data->getapppicname() != "VelmoraTales")
        failure = "the app name texts differ";
    else if (!data->getappurl().empty() || !data->getbannerid().empty() || !data->getamobid().empty() ||
             !data->getcbid().empty() || !data->getcbsig().empty() || !data->getmobilecoreid().empty() ||
             !data->getUACode().empty())
        failure = "an account text is compiled in";
    if (failure) {
        std::fprintf(stderr, "%s\n", failure);
        std::exit(1);
    }
    // The process has to end here: a death test whose statement returns normally counts as failed.
    std::exit(0);
}

} // namespace

// The "threadsafe" style starts the test program again for the child. A plain fork would copy this
// process's memory, including a record that earlier tests may already have created and changed.
TEST(GameData, FirstCallStartsClean) {
    // A fresh process, so that this really is the first call whatever other tests did before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkFirstCallAndExit(), testing::ExitedWithCode(0), "");
}

// The six values are distinct and not 0, so a cleared or swapped index shows up. The make-up reset
// takes only hair and necklace back to 0; hat 4, earring 6, dress 7 and zhuangshi 8 must survive
// it.
TEST(GameData, ResetsClearTheirOwnChoicesOnly) {
    GameData* data = GameData::getInstance();
    auto choose = [data] {
        data->setHairIndex(3);
        data->setHatIndex(4);
        data->setNecklaceIndex(5);
        data->setEarringIndex(6);
        data->setDressIndex(7);
        data->setZhuangshiIndex(8);
    };
    choose();
    data->initMakeupData();
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getNecklaceIndex(), 0);
    EXPECT_EQ(data->getHatIndex(), 4);
    EXPECT_EQ(data->getEarringIndex(), 6);
    EXPECT_EQ(data->getDressIndex(), 7);
    EXPECT_EQ(data->getZhuangshiIndex(), 8);

    // Choosing again matters, because hair and necklace are already 0 from the first reset and
    // would pass without being cleared by this one.
    choose();
    data->initDressupData();
    for (int index : {data->getHairIndex(), data->getHatIndex(), data->getNecklaceIndex(), data->getEarringIndex(),
                      data->getDressIndex(), data->getZhuangshiIndex()})
        EXPECT_EQ(index, 0);
}

TEST(GameData, AccessorsHoldTheFirstVirtualSlotsInOrder) {
    if (!slots::layoutKnown()) GTEST_SKIP() << "virtual table layout not known here";
    using slots::virtualSlot;
    using G = GameData;
    // Getter and setter alternate in declaration order, giving 17 pairs in slots 0 to 33:
    // getHairIndex is 2, setHairIndex 3, sethuazhuangADVector 33. Reordering these accessors or
    // declaring a new virtual function ahead of them moves the numbers and fails the test; one
    // added after them does not.
    const std::vector<long> found = {
        virtualSlot(&G::getMakeUpRender),      virtualSlot(&G::setMakeUpRender),
        virtualSlot(&G::getHairIndex),         virtualSlot(&G::setHairIndex),
        virtualSlot(&G::getHatIndex),          virtualSlot(&G::setHatIndex),
        virtualSlot(&G::getNecklaceIndex),     virtualSlot(&G::setNecklaceIndex),
        virtualSlot(&G::getEarringIndex),      virtualSlot(&G::setEarringIndex),
        virtualSlot(&G::getDressIndex),        virtualSlot(&G::setDressIndex),
        virtualSlot(&G::getZhuangshiIndex),    virtualSlot(&G::setZhuangshiIndex),
        virtualSlot(&G::getappname),           virtualSlot(&G::setappname),
        virtualSlot(&G::getapppicname),        virtualSlot(&G::setapppicname),
        virtualSlot(&G::getappurl),            virtualSlot(&G::setappurl),
        virtualSlot(&G::getbannerid),          virtualSlot(&G::setbannerid),
        virtualSlot(&G::getamobid),            virtualSlot(&G::setamobid),
        virtualSlot(&G::getcbid),              virtualSlot(&G::setcbid),
        virtualSlot(&G::getcbsig),             virtualSlot(&G::setcbsig),
        virtualSlot(&G::getmobilecoreid),      virtualSlot(&G::setmobilecoreid),
        virtualSlot(&G::getUACode),            virtualSlot(&G::setUACode),
        virtualSlot(&G::gethuazhuangADVector), virtualSlot(&G::sethuazhuangADVector),
    };
    std::vector<long> expected(found.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = long(i);
    EXPECT_EQ(found, expected);
}
