// What a listener receives beside the touch or key; stopPropagation ends the dispatch of this event.
#pragma once

namespace ve {

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

} // namespace ve
