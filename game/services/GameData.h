// The one process-wide record that outlives the rooms: the dress-up choices, the app's name texts and the
// advertising account texts the host may ask for, the per-item unlock flags of the reward locks, and the
// node lists the item lists and reward locks hand to each other. Created on first use, never destroyed.
// Nothing here is persisted. The account texts start empty: they are the maker's settings, which the host
// fills in at start-up (the desktop program from its --settings file); the game itself never reads them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/RefVector.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace ve {
class RenderTexture;
}

class GameData {
public:
    static constexpr int FLAG_COUNT = 50;

    static GameData* getInstance();

    // The accessors come first among the virtual operations, in this order; the destructor follows them.
    virtual ve::RenderTexture* getMakeUpRender() const { return _makeUpRender; }
    virtual void setMakeUpRender(ve::RenderTexture* render) { _makeUpRender = render; }
    virtual int getHairIndex() const { return _hairIndex; }
    virtual void setHairIndex(int index) { _hairIndex = index; }
    virtual int getHatIndex() const { return _hatIndex; }
    virtual void setHatIndex(int index) { _hatIndex = index; }
    virtual int getNecklaceIndex() const { return _necklaceIndex; }
    virtual void setNecklaceIndex(int index) { _necklaceIndex = index; }
    virtual int getEarringIndex() const { return _earringIndex; }
    virtual void setEarringIndex(int index) { _earringIndex = index; }
    virtual int getDressIndex() const { return _dressIndex; }
    virtual void setDressIndex(int index) { _dressIndex = index; }
    virtual int getZhuangshiIndex() const { return _zhuangshiIndex; }
    virtual void setZhuangshiIndex(int index) { _zhuangshiIndex = index; }
    virtual std::string getappname() const { return _appName; }
    virtual void setappname(std::string text) { _appName = std::move(text); }
    virtual std::string getapppicname() const { return _appPicName; }
    virtual void setapppicname(std::string text) { _appPicName = std::move(text); }
    virtual std::string getappurl() const { return _appUrl; }
    virtual void setappurl(std::string text) { _appUrl = std::move(text); }
    virtual std::string getbannerid() const { return _bannerId; }
    virtual void setbannerid(std::string text) { _bannerId = std::move(text); }
    virtual std::string getamobid() const { return _admobId; }
    virtual void setamobid(std::string text) { _admobId = std::move(text); }
    virtual std::string getcbid() const { return _chartboostId; }
    virtual void setcbid(std::string text) { _chartboostId = std::move(text); }
    virtual std::string getcbsig() const { return _chartboostSignature; }
    virtual void setcbsig(std::string text) { _chartboostSignature = std::move(text); }
    virtual std::string getmobilecoreid() const { return _mobileCoreId; }
    virtual void setmobilecoreid(std::string text) { _mobileCoreId = std::move(text); }
    virtual std::string getUACode() const { return _uaCode; }
    virtual void setUACode(std::string text) { _uaCode = std::move(text); }
    virtual std::vector<bool> gethuazhuangADVector() const { return _huazhuangADVector; }
    virtual void sethuazhuangADVector(std::vector<bool> flags) { _huazhuangADVector = std::move(flags); }
    virtual ~GameData() = default;

    // Everything back to what the first getInstance made: no choices, every item locked, no lock
    // sprites, the built-in account texts.
    void resetToStart();
    // Clears every dress-up choice (the menu's restart of the dress-up room).
    void initDressupData();
    // Clears the hair and necklace choices and forgets the make-up texture (it was never owned).
    void initMakeupData();

    // Lock sprites placed by the reward lock, and the doctor room's reward items; not owned.
    std::vector<ve::Node*> rewardLockVector;
    std::vector<ve::Node*> rewardNodeVector;
    // The lock sprites and the icons (item-list icon layers) of the item list on screen, one reference
    // held on each until the room that filled them clears them.
    ve::RefVector<ve::Sprite> listLockVector;
    ve::RefVector<ve::Layer> listIconVector;
    // Unlock flags by item number; false while the item still carries the reward lock.
    std::vector<bool> hairADVector;
    std::vector<bool> dressADVector;
    std::vector<bool> zhuangshiADVector;
    std::vector<bool> wangguanADVector;

protected:
    GameData() = default;

private:
    ve::RenderTexture* _makeUpRender = nullptr;
    int _hairIndex = 0;
    int _hatIndex = 0;
    int _necklaceIndex = 0;
    int _earringIndex = 0;
    int _dressIndex = 0;
    int _zhuangshiIndex = 0;
    std::string _appName = "Velmora Tales";
    std::string _appPicName = "VelmoraTales";
    std::string _appUrl;
    std::string _bannerId;
    std::string _admobId;
    std::string _chartboostId;
    std::string _chartboostSignature;
    std::string _mobileCoreId;
    std::string _uaCode;
    std::vector<bool> _huazhuangADVector;
};
