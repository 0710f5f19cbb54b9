// The base of a room's multi-step task: a node carrying the step, a second counter, the scene node the
// task drives and per-step numbers, with the five moments a room calls it at (show, over, a step's
// start and end, the next step). The base only holds the members; subclasses bring the pictures.
// It is a node so that a room keeps it alive by adding it to its tree.
#pragma once
#include <vector>

#include "engine/core/Create.h"
#include "engine/scene/Node.h"

class FuncState : public ve::Node {
public:
    VE_CREATE_FUNC(FuncState)

    virtual int getStep() const;
    virtual void setStep(int step);
    virtual int getIndex() const;
    virtual void setIndex(int index);
    // The scene node whose named pictures the state drives; not owned.
    virtual ve::Node* getCsbNode() const;
    virtual void setCsbNode(ve::Node* node);
    virtual std::vector<int> getStepVector() const;
    virtual void setStepVector(std::vector<int> steps);
    // The task begins: bring its pictures on.
    virtual void show();
    // The task ends: take its pictures away.
    virtual void over();
    virtual void stateStart(int step);
    virtual void stateEnd(int step);
    // The player completed a step.
    virtual void nextStep();

protected:
    int _step = 0;
    int _index = 0;
    ve::Node* _csbNode = nullptr;
    std::vector<int> _stepVector;
};
