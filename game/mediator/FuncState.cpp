// The step-state base: plain accessors and moments that do nothing.
#include "game/mediator/FuncState.h"

// Stores the step data of a task and gives its show, start, end and next-step moments empty
// bodies, so a subclass overrides just those it needs; no setter here triggers a moment.
int FuncState::getStep() const { return _step; }
void FuncState::setStep(int step) { _step = step; }
int FuncState::getIndex() const { return _index; }
void FuncState::setIndex(int index) { _index = index; }
ve::Node* FuncState::getCsbNode() const { return _csbNode; }
void FuncState::setCsbNode(ve::Node* node) { _csbNode = node; }
// Returns a copy, so edits take effect only through setStepVector.
std::vector<int> FuncState::getStepVector() const { return _stepVector; }
void FuncState::setStepVector(std::vector<int> steps) { _stepVector = std::move(steps); }
void FuncState::show() {}
void FuncState::over() {}
void FuncState::stateStart(int) {}
void FuncState::stateEnd(int) {}
void FuncState::nextStep() {}
