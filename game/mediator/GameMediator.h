// The base of every interactive layer: a full-window layer that keeps the few nodes every room works
// with (player node, reader UI node with the tool tray, the click target, a callback node, a head
// sprite) and registers one one-by-one touch listener bound to its own virtual touch handlers when it
// is placed on stage. The base claims no touch; subclasses decide what a touch means.
// Deliberately absent: ownership of those nodes (they belong to their parents in the tree).
#pragma once
#include "engine/core/Create.h"
#include "engine/core/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class GameMediator : public ve::Layer {
public:
    VE_CREATE_FUNC(GameMediator)
    ~GameMediator() override;

    // Set by the room selection while it runs; nothing else reads it.
    static GameMediator* instance;

    ve::Node* getReaderUIBgNode() const { return _readerUIBgNode; }
    void setReaderUIBgNode(ve::Node* node) { _readerUIBgNode = node; }
    ve::Node* getReaderUINode() const { return _readerUINode; }
    void setReaderUINode(ve::Node* node) { _readerUINode = node; }

    virtual ve::Node* getCallBackNode() const;
    virtual void setCallBackNode(ve::Node* node);
    virtual ve::Node* getPlayerNode() const;
    virtual void setPlayerNode(ve::Node* node);
    virtual ve::Node* getClickTargetNode() const;
    virtual void setClickTargetNode(ve::Node* node);
    virtual ve::Sprite* getHead() const;
    virtual void setHead(ve::Sprite* head);
    virtual bool getSwallowTouches() const;
    virtual void setSwallowTouches(bool swallow);
    // Kept for subclasses; nothing calls it.
    virtual void onVirtualEndAction();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(ve::Touch* touch, ve::Event* event) override;
    void onTouchMoved(ve::Touch* touch, ve::Event* event) override;
    void onTouchEnded(ve::Touch* touch, ve::Event* event) override;
    void onTouchCancelled(ve::Touch* touch, ve::Event* event) override;

protected:
    ve::Node* _readerUIBgNode = nullptr;
    ve::Node* _readerUINode = nullptr;
    ve::Node* _callBackNode = nullptr;
    ve::Node* _playerNode = nullptr;
    ve::Node* _clickTargetNode = nullptr;
    ve::Sprite* _head = nullptr;
    bool _swallowTouches = true;

private:
    void removeTouchListener();

    // The listener registered on the last placement on stage, so a second placement replaces it
    // instead of delivering every touch twice.
    ve::RefPtr<ve::EventListenerTouchOneByOne> _touchListener;
};
